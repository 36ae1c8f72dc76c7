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

# For the user's README.txt in each package (installer/README.txt.in).
set(Zorvane_SUMMARY "Butterflies flutter about your desktop, rest now and then, and turn back\nat the edges of the screen.")
set(Zorvane_CREATURES butterflies)
set(Zorvane_MENU "Settings, Add butterfly, Add 5 butterflies, Close all butterflies, About..., Exit")
set(Zorvane_DOUBLE_CLICK "Double-click a butterfly to send it away.")
set(Zorvane_ON_TOP "Always on top")
set(Zorvane_STARTUP "Load on startup")

set(Quellum_SUMMARY "House flies dart about your desktop, land and rub their legs, and freeze\nwhile the mouse moves over them.")
set(Quellum_CREATURES flies)
set(Quellum_MENU "设置 (settings), 添加1只苍蝇 (add a fly), 添加5只苍蝇 (add 5 flies),\n    关闭所有苍蝇 (close all flies), 关于 (about), 退出 (exit)")
set(Quellum_DOUBLE_CLICK "Double-click a fly to hide it.")
set(Quellum_ON_TOP "总是最前端 (always on top)")
set(Quellum_STARTUP "开机自启动 (load on startup)")

# The Debian packages of the native programs (installer/debian): package names are the
# programs' own; the synopsis and the launcher's comment say what each is in a line.
set(PRODUCT_MAINTAINER "The Zorvane and Quellum authors <maintainers@users.noreply.c-seed-aaa79732.example>")
# The man page's numbers of creatures, as core/base/profile.cpp has them (the package
# test holds the man page to the program's --help).
set(PRODUCT_MIN_COUNT 1)
set(PRODUCT_MAX_COUNT 99)
set(Zorvane_DEFAULT_COUNT 2)
set(Quellum_DEFAULT_COUNT 5)
set(Zorvane_SYNOPSIS "butterflies that flutter about the desktop")
set(Zorvane_GENERIC_NAME "Desktop butterflies")
set(Zorvane_KEYWORDS "butterfly;butterflies;desktop;toy;")
set(Quellum_SYNOPSIS "house flies that dart about the desktop")
set(Quellum_GENERIC_NAME "Desktop flies")
set(Quellum_KEYWORDS "fly;flies;desktop;toy;")
# Quellum's menu and settings window are in Chinese: a CJK font shows them.
set(Quellum_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
