#pragma once
// Installs the product windows where the lower layers open them: the data layer's product search
// and product card openers, and the active-company window of F1. Called once at start-up.
void InstallaFinestreProdotti();
