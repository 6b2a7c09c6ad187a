#!/usr/bin/env bash
# Runs a test program on a screen of the main window's design density (its PixelsPerInch, read
# by the program's own reader): Qt's font density and the density the tests expect, both set
# to it.
#
#   AtDesignDensity.sh FORM_QUERY FORM_DESCRIPTION PROGRAM [ARGUMENTS...]
set -euo pipefail
dpi="$("$1" "$2" value PixelsPerInch)"
shift 2
QT_FONT_DPI="$dpi" CALCPI_DPI="$dpi" exec "$@"
