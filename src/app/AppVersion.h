#pragma once
// Product name of the version information; names the family's settings files and registry area.
inline constexpr const char *kNomeProdotto = "Varnix11";
