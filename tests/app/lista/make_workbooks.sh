#!/usr/bin/env bash
# Saves catalogo.fods, written by hand so that every cell's type is known, as LibreOffice
# Calc saves it in .xlsx and .ods, in the es-ES locale. Run once after changing the .fods;
# the outputs are kept in git. Needs soffice (libreoffice-calc-nogui).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
mkdir -p "$profile/user"
cat > "$profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>es-ES</value></prop></item>
</oor:items>
XCU
for format in xlsx:"Calc MS Excel 2007 XML" ods:calc8; do
    soffice -env:UserInstallation=file://"$profile" --headless \
        --convert-to "$format" --outdir "$here" "$here/catalogo.fods" > /dev/null
done
