#pragma once

// Resource ids shared by the program file's resource script and the shell, which reads them back.
// Plain defines: the resource compiler's preprocessor reads this file too.

// The id Windows looks up for an application's own icon (the value of IDI_APPLICATION).
#define KELVARN_ICON_GROUP_ID 32512

// Id 1 is the manifest the loader reads for a program file.
#define KELVARN_MANIFEST_ID 1
