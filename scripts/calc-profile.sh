# Sourced by the scripts that run LibreOffice Calc headless: a fresh user profile whose
# locale is es-ES, so Calc reads and writes dates, decimals and currency as a Spanish user's
# copy would. Usage: es_es_calc_profile DIR [ui]   ("ui": the menus and print-outs in Spanish
# too); then run soffice with -env:UserInstallation=file://DIR.
es_es_calc_profile()
{
    local item='<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="%s" oor:op="fuse"><value>es-ES</value></prop></item>\n'
    mkdir -p "$1/user"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n'
        printf '<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">\n'
        # shellcheck disable=SC2059  # the item is the format
        printf "$item" ooSetupSystemLocale
        # shellcheck disable=SC2059
        [ "${2:-}" != ui ] || printf "$item" ooLocale
        printf '</oor:items>\n'
    } > "$1/user/registrymodifications.xcu"
}

# Saves FODS as Calc saves it in .xlsx and .ods, in the es-ES locale, into OUT_DIR, with a
# profile of its own that is gone afterwards. Usage: save_as_calc_workbooks FODS OUT_DIR
save_as_calc_workbooks()
{
    local profile format
    profile=$(mktemp -d)
    es_es_calc_profile "$profile"
    for format in xlsx:"Calc MS Excel 2007 XML" ods:calc8; do
        soffice -env:UserInstallation=file://"$profile" --headless \
            --convert-to "$format" --outdir "$2" "$1" > /dev/null || { rm -rf "$profile"; return 1; }
    done
    rm -rf "$profile"
}
