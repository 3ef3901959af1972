#!/usr/bin/env bash
# Saves catalogo.fods, written by hand so that every cell's type is known, as LibreOffice
# Calc saves it in .xlsx and .ods, in the es-ES locale. Run once after changing the .fods;
# the outputs are kept in git. Needs soffice (libreoffice-calc-nogui).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# shellcheck source=SCRIPTDIR/../../../scripts/calc-profile.sh
source "$here/../../../scripts/calc-profile.sh"
es_es_calc_profile "$profile"
for format in xlsx:"Calc MS Excel 2007 XML" ods:calc8; do
    soffice -env:UserInstallation=file://"$profile" --headless \
        --convert-to "$format" --outdir "$here" "$here/catalogo.fods" > /dev/null
done
