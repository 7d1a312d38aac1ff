#pragma once
// Installs the movement windows where the lower layers open them. Called once at start-up.
void InstallaFinestreMovimenti();
