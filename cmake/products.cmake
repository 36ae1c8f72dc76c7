# What each program says about itself to Windows and to its user: the version resource,
# the manifest, the installer and the portable zip all take their names from here.
# The versions are those the settings windows' captions show (core/base/profile.cpp);
# the registry names and close-request messages are the programs' own, which the
# installer needs to end running copies and to clean up after them.
set(PRODUCTS Zorvane Quellum)
set(PRODUCT_PUBLISHER "The Zorvane and Quellum authors")
set(PRODUCT_COPYRIGHT "Copyright (c) The Zorvane and Quellum authors")

set(Zorvane_VERSION 1.0)
set(Zorvane_DESCRIPTION "Zorvane - butterflies on the desktop")
set(Zorvane_SETTINGS_KEY "Software\\Zorvane")
set(Zorvane_RUN_VALUE Zorvane)
set(Zorvane_CLOSE_REQUEST 1133)

set(Quellum_VERSION 1.3)
set(Quellum_DESCRIPTION "Quellum - flies on the desktop")
set(Quellum_SETTINGS_KEY "Software\\QuellumPro")
set(Quellum_RUN_VALUE QuellumPro)
set(Quellum_CLOSE_REQUEST 1127)
