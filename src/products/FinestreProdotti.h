#pragma once
// Installs the product windows where the lower layers open them: the data layer's product search
// and product card openers, and the currency lookup of the product card. Called once at start-up.
void InstallaFinestreProdotti();
