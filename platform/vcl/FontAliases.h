#pragma once
// The faces the forms name (Tahoma, MS Sans Serif) mapped to installed faces of nearly their
// widths, for the fonts of this process (FontAliases.conf, added to fontconfig's configuration).
// Called once, before the first window is built.
void LoadFontAliases();
