// Where the program keeps its own configuration (registry stand-in, database aliases).
#pragma once

#include <QString>

// QUARNELL_CONFIG_DIR when set, else the user's configuration folder for "quarnell".
QString ConfigurationFolder();
