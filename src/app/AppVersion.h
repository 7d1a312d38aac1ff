#pragma once
// Product name of the version information; names the family's settings files and registry area.
inline constexpr const char *kNomeProdotto = "Varnix11";
// The program's version as major.minor.revision.
inline constexpr const char *kVersioneProgramma = "0.1.0";
