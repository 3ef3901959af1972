#!/usr/bin/env bash
# Saves catalogo.fods, written by hand so that every cell's type is known, as LibreOffice
# Calc saves it in .xlsx and .ods, in the es-ES locale. Run once after changing the .fods;
# the outputs are kept in git. Needs soffice (libreoffice-calc-nogui).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../../../scripts/calc-profile.sh
source "$here/../../../scripts/calc-profile.sh"
save_as_calc_workbooks "$here/catalogo.fods" "$here"
