// Writes a small centre into a folder from a few lines of C++: the workstation folder `basic`
// (poste.bat, the target table) and the data root of each target. Later file kinds are added
// as the tests need them.
#pragma once
