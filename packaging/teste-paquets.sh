#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two Debian packages, checks them with the ecosystem's tools, installs them, runs
# the installed programs together, then removes the packages (however the test ends).
#   - lintian (no error; the warnings are printed), desktop-file-validate, appstreamcli,
#     systemd-analyze verify; the desktop entry's and the AppStream file's texts in French and
#     English
#   - the descriptions' French (Translation-fr), shown by apt from a local archive of the
#     packages
#   - the licence (GPL-3.0-or-later) in each package's DEP-5 copyright and in the AppStream
#     file, no placeholder address; the manual pages in English (man1) and French (fr/man1),
#     found by man in each language, rendered without warnings, with the same options as
#     each program's --help; that --help in English and in French, without a display
#   - /usr/bin/galeries-serveur on a copy of the installed sample gallery
#   - /usr/bin/lumenar-ascii (offscreen) opens a zaq: link against it: the rating picture
#     shows, the drawing is printed through /usr/bin/kopi to the CUPS queue "PDF", and the
#     PDF holds the drawing; a second link goes through xdg-open and the installed entry
# Run as root on a machine where neither package is installed. The programs are driven by
# packaging/pilote, a Qt plugin loaded from outside; nothing of it is installed.
set -euo pipefail
ICI="$(cd "$(dirname "$0")" && pwd)"
. "$ICI/../scripts/commun.sh"
BUILD="${LUMENAR_BUILD_PAQUETS:-$RACINE/build-paquets}"
FILE_PDF=PDF
PAQUETS=(lumenar-ascii galeries-serveur)

echoue() {
    echo "teste-paquets : $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || echoue "à lancer en root (dpkg -i)."
installe_paquets "${PAQUETS_BUILD[@]}" "${PAQUETS_TESTS[@]}" "${PAQUETS_PAQUETAGE[@]}"
for p in "${PAQUETS[@]}"; do
    etat=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    if [ -n "$etat" ] && [ "$etat" != not-installed ]; then
        echoue "le paquet $p est déjà installé ; retirez-le d'abord (dpkg -r $p)."
    fi
done

TRAVAIL="$(mktemp -d /tmp/teste-paquets.XXXXXX)"
chmod 0755 "$TRAVAIL"
installes=0
imprimante_demarree=0
pids=()
nettoie() {
    local code=$?
    set +e
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    # kopi and the browser tell their ids through the driver's journal; an id is ended only
    # while it still runs that program.
    if [ -f "$TRAVAIL/journal" ]; then
        while IFS=$'\t' read -r quoi programme pid; do
            [ "$quoi" = programme ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$programme" ] &&
                kill "$pid" 2>/dev/null
        done <"$TRAVAIL/journal"
    fi
    if [ "$installes" -eq 1 ]; then
        dpkg -r "${PAQUETS[@]}" >/dev/null || code=1
        # What dpkg -r keeps (the server's purge step) goes too.
        for p in "${PAQUETS[@]}"; do
            if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = config-files ]; then
                dpkg --purge "$p" >/dev/null || code=1
            fi
        done
        for f in /usr/bin/lumenar-ascii /usr/bin/kopi /usr/bin/galeries-serveur; do
            [ -e "$f" ] && { echo "teste-paquets : $f reste après dpkg -r" >&2; code=1; }
        done
    fi
    [ "$imprimante_demarree" -eq 1 ] && "$RACINE/scripts/imprimante-pdf.sh" stop
    [ "$code" -eq 0 ] && rm -rf "$TRAVAIL" || echo "teste-paquets : fichiers gardés dans $TRAVAIL" >&2
    exit "$code"
}
trap nettoie EXIT
trap 'exit 130' INT TERM HUP

etape() { echo "--- $*"; }

# Waits up to $1 seconds for the command after it to succeed.
attend() {
    local secondes="$1"
    shift
    local fin=$((SECONDS + secondes))
    until "$@"; do
        [ "$SECONDS" -lt "$fin" ] || return 1
        sleep 0.2
    done
}

etape "Construction et paquets (cpack -G DEB)"
LUMENAR_BUILD_PAQUETS="$BUILD" "$ICI/construit-paquets.sh" >"$TRAVAIL/construction.log" 2>&1 ||
    { cat "$TRAVAIL/construction.log" >&2; echoue "construction manquée"; }
DEBS=()
for p in "${PAQUETS[@]}"; do
    deb=("$BUILD/${p}_"*.deb)
    [ -f "${deb[0]}" ] || echoue "pas de paquet $p dans $BUILD"
    DEBS+=("${deb[0]}")
    echo "${deb[0]}"
done
dpkg-deb -f "${DEBS[0]}" Depends | grep -q 'qt6-translations-l10n' ||
    echoue "lumenar-ascii ne dépend pas de qt6-translations-l10n"
dpkg-deb -f "${DEBS[0]}" Depends | grep -q 'libqt6widgets6' ||
    echoue "les dépendances Qt (dpkg-shlibdeps) manquent à lumenar-ascii"
# example.org and its kin are placeholders, never an address to ship.
FAUSSE_ADRESSE='example\.(org|com|net)'
for deb in "${DEBS[@]}"; do
    mainteneur=$(dpkg-deb -f "$deb" Maintainer)
    echo "Maintainer: $mainteneur"
    grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$mainteneur" ||
        echoue "$deb : champ Maintainer mal formé"
    dpkg-deb -f "$deb" Maintainer Homepage | grep -qiE "$FAUSSE_ADRESSE" &&
        echoue "$deb : adresse d'exemple dans les champs du paquet"
done

etape "lintian"
# Errors fail the test; the warnings left are printed (stderr only says it runs as root).
lintian --fail-on error "${DEBS[@]}" 2>/dev/null || echoue "lintian signale des erreurs"

etape "Descriptions traduites : apt les lit dans une archive locale des paquets"
# As an archive serves them: the packages, their index, the French descriptions beside it
# (i18n/Translation-fr) and a Release naming both; apt with its own lists, nothing of the
# system's sources touched.
[ -f "$BUILD/Translation-fr" ] || echoue "pas de Translation-fr dans $BUILD"
DEPOT="$TRAVAIL/depot"
mkdir -p "$DEPOT/pool" "$DEPOT/dists/local/main/binary-amd64" "$DEPOT/dists/local/main/i18n" \
    "$DEPOT/listes/partial" "$DEPOT/cache/archives/partial"
cp "${DEBS[@]}" "$DEPOT/pool/"
(cd "$DEPOT" && dpkg-scanpackages pool /dev/null 2>/dev/null >dists/local/main/binary-amd64/Packages)
cp "$BUILD/Translation-fr" "$DEPOT/dists/local/main/i18n/"
(
    cd "$DEPOT/dists/local"
    printf 'Suite: local\nCodename: local\nDate: %s\nComponents: main\nArchitectures: amd64\nSHA256:\n' \
        "$(LC_ALL=C date -Ru)"
    for f in main/binary-amd64/Packages main/i18n/Translation-fr; do
        printf ' %s %s %s\n' "$(sha256sum "$f" | cut -d' ' -f1)" "$(stat -c %s "$f")" "$f"
    done
) >"$DEPOT/dists/local/Release"
echo "deb [trusted=yes] file:$DEPOT local main" >"$DEPOT/sources.list"
APT_DEPOT=(-o Dir::Etc::SourceList="$DEPOT/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$DEPOT/listes" -o Dir::Cache="$DEPOT/cache"
    -o APT::Sandbox::User=root -o Acquire::Languages=fr)
apt-get "${APT_DEPOT[@]}" update >"$TRAVAIL/depot.log" 2>&1 ||
    { cat "$TRAVAIL/depot.log" >&2; echoue "apt ne lit pas l'archive locale"; }
for deb in "${DEBS[@]}"; do
    paquet=$(dpkg-deb -f "$deb" Package)
    attendu=$(awk -v p="$paquet" -v RS= '$0 ~ "^Package: " p "\n"' "$BUILD/Translation-fr" |
        sed -n 's/^Description-fr: //p')
    [ -n "$attendu" ] || echoue "$paquet : pas de description en français"
    LANGUAGE=fr apt-cache "${APT_DEPOT[@]}" show "$paquet" | grep -qxF "Description-fr: $attendu" ||
        echoue "$paquet : apt ne montre pas sa description en français"
    echo "$paquet : $attendu"
done

etape "Installation (apt-get install ./*.deb)"
if ! apt-cache policy qt6-translations-l10n | grep -q 'Candidate: [0-9]'; then
    apt-get update -qq
fi
installes=1
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${DEBS[@]}" \
    >"$TRAVAIL/apt.log" 2>&1 || { cat "$TRAVAIL/apt.log" >&2; echoue "installation manquée"; }
for f in /usr/bin/lumenar-ascii /usr/bin/kopi /usr/bin/galeries-serveur \
    /usr/share/lumenar-ascii/doigt{0,1,2,3,4,5}.gif /usr/share/applications/lumenar-ascii.desktop \
    /usr/share/metainfo/org.zaqstudio.LumenarAscii.metainfo.xml \
    /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/lumenar-ascii.png \
    /usr/share/icons/hicolor/scalable/apps/lumenar-ascii.svg \
    /usr/share/man/man1/{lumenar-ascii,kopi,galeries-serveur}.1.gz \
    /usr/share/man/fr/man1/{lumenar-ascii,kopi,galeries-serveur}.1.gz \
    /usr/share/galeries-serveur/galerie-exemple/Animaux/Chats/1.txt; do
    [ -e "$f" ] || echoue "$f n'est pas installé"
done
UNITE=$(dpkg -L galeries-serveur | grep '/galeries-serveur\.service$') ||
    echoue "pas d'unité systemd dans galeries-serveur"

etape "desktop-file-validate, appstreamcli validate, systemd-analyze verify"
desktop-file-validate /usr/share/applications/lumenar-ascii.desktop
# Each text of the menu entry in French (the untranslated one, as the programs') and in each
# language the programs are translated to.
for cle in Name GenericName Comment Keywords; do
    grep -q "^$cle=." /usr/share/applications/lumenar-ascii.desktop ||
        echoue "lumenar-ascii.desktop : pas de $cle"
    for ts in "$RACINE"/traductions/lumenar_*.ts; do
        langue=$(basename "$ts" .ts)
        langue=${langue#lumenar_}
        grep -q "^$cle\[$langue\]=." /usr/share/applications/lumenar-ascii.desktop ||
            echoue "lumenar-ascii.desktop : pas de $cle[$langue]"
    done
done
appstreamcli validate --no-net --explain /usr/share/metainfo/org.zaqstudio.LumenarAscii.metainfo.xml
SYSTEMD_LOG_LEVEL=notice systemd-analyze verify "$UNITE"
for option in DynamicUser=yes StateDirectory=galeries-serveur ProtectSystem=strict \
    NoNewPrivileges=yes 'ExecReload=/bin/kill -HUP $MAINPID'; do
    grep -qxF "$option" "$UNITE" || echoue "$UNITE : $option manque"
done
# The operator's settings file: a conffile, each variable the unit reads in it, commented.
DEFAUTS=/etc/default/galeries-serveur
[ -f "$DEFAUTS" ] || echoue "$DEFAUTS n'est pas installé"
dpkg-query -W -f='${Conffiles}\n' galeries-serveur | grep -q "^ $DEFAUTS " ||
    echoue "$DEFAUTS n'est pas un conffile de galeries-serveur"
grep -qxF "EnvironmentFile=-$DEFAUTS" "$UNITE" || echoue "$UNITE ne lit pas $DEFAUTS"
for variable in $(sed -n 's/^Environment=//p' "$UNITE" | grep -oE '[A-Z_]+=' | tr -d =); do
    grep -qE "^#$variable=" "$DEFAUTS" || echoue "$DEFAUTS : $variable n'y est pas"
done

etape "Licence : copyright DEP-5 et AppStream"
# The whole project is GPL-3.0-or-later: the DEP-5 header, every Files paragraph under
# GPL-3.0+, and that licence's paragraph pointing at the system's copy of the text.
verifie_copyright() {
    local f="$1"
    [ -f "$f" ] || echoue "$f n'est pas installé"
    head -n 1 "$f" |
        grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        echoue "$f : pas d'en-tête DEP-5"
    awk -v RS= '
        /(^|\n)Files:/ { fichiers++; if (!/(^|\n)License: GPL-3\.0\+(\n|$)/) autre = 1 }
        /^License: GPL-3\.0\+\n/ && /\n [^\n]*\/usr\/share\/common-licenses\/GPL-3/ { texte = 1 }
        END { exit !(fichiers > 0 && !autre && texte) }' "$f" ||
        echoue "$f : tout n'y est pas sous GPL-3.0+ avec le texte de sa licence"
    grep -qiE "$FAUSSE_ADRESSE" "$f" && echoue "$f : adresse d'exemple"
    echo "$f : GPL-3.0+"
}
for p in "${PAQUETS[@]}"; do
    verifie_copyright "/usr/share/doc/$p/copyright"
done
[ -f /usr/share/common-licenses/GPL-3 ] || echoue "/usr/share/common-licenses/GPL-3 manque"
META=/usr/share/metainfo/org.zaqstudio.LumenarAscii.metainfo.xml
licence=$(xmllint --xpath 'string(/component/project_license)' "$META")
[ "$licence" = GPL-3.0-or-later ] || echoue "$META : project_license « $licence »"
licence_meta=$(xmllint --xpath 'string(/component/metadata_license)' "$META")
case "$licence_meta" in
FSFAP | CC0-1.0 | MIT) ;;
*) echoue "$META : metadata_license « $licence_meta »" ;;
esac
grep -qiE "$FAUSSE_ADRESSE" "$META" && echoue "$META : adresse d'exemple"
echo "$META : $licence (métadonnées $licence_meta)"

etape "Pages de manuel : anglais (man1), français (fr/man1)"
# Each page is the one man finds in its language, renders without a warning (as lintian
# reads it) under the headings of its language, and both languages list the same options
# and as many sections.
rendu_manuel() {
    local nom="$1" langue="$2" sortie="$3"
    local avertissements="$TRAVAIL/man-$nom-$langue.avertissements"
    env -u LANGUAGE LC_ALL=C.UTF-8 MANWIDTH=80 MANROFFSEQ='' \
        man -L "$langue" --warnings -E UTF-8 -P cat "$nom" >"$sortie" 2>"$avertissements" ||
        echoue "man -L $langue $nom échoue : $(cat "$avertissements")"
    [ -s "$avertissements" ] && echoue "man -L $langue $nom : $(cat "$avertissements")"
    return 0
}
# The options are read from the page's source: a rendered line may break inside one.
options() { zcat "$1" | sed 's/\\-/-/g' | grep -oE -- '--[a-z][a-z-]*' | sort -u || true; }
sections() { grep -cE '^[[:upper:]][[:upper:] ]+$' "$1"; }
for nom in lumenar-ascii kopi galeries-serveur; do
    for langue in C fr; do
        case "$langue" in
        C) attendu=/usr/share/man/man1/$nom.1.gz titres=(NAME SYNOPSIS DESCRIPTION "SEE ALSO") ;;
        fr) attendu=/usr/share/man/fr/man1/$nom.1.gz titres=(NOM SYNOPSIS DESCRIPTION "VOIR AUSSI") ;;
        esac
        trouve=$(env -u LANGUAGE LC_ALL=C.UTF-8 man -L "$langue" -w "$nom") ||
            echoue "man -L $langue ne trouve pas $nom"
        [ "$trouve" = "$attendu" ] || echoue "man -L $langue $nom donne $trouve, pas $attendu"
        rendu_manuel "$nom" "$langue" "$TRAVAIL/man-$nom-$langue"
        for titre in "${titres[@]}"; do
            grep -qxF "$titre" "$TRAVAIL/man-$nom-$langue" ||
                echoue "$attendu : pas de section $titre"
        done
        grep -qE "^ +$nom +- +[^ ]" "$TRAVAIL/man-$nom-$langue" ||
            echoue "$attendu : pas de ligne « $nom - … »"
    done
    en=/usr/share/man/man1/$nom.1.gz fr=/usr/share/man/fr/man1/$nom.1.gz
    cmp -s <(options "$en") <(options "$fr") ||
        echoue "$nom(1) : options différentes en anglais et en français :" \
            "$(diff <(options "$en") <(options "$fr") | tr '\n' ' ')"
    [ "$(sections "$TRAVAIL/man-$nom-C")" -eq "$(sections "$TRAVAIL/man-$nom-fr")" ] ||
        echoue "$nom(1) : pas autant de sections en anglais qu'en français"
    echo "$nom(1) : $(sections "$TRAVAIL/man-$nom-C") sections," \
        "options : $(options "$en" | tr '\n' ' ')"
done

# Each installed program's --help and its two pages name the same options.
for nom in galeries-serveur lumenar-ascii kopi; do
    "$RACINE/packaging/options-manuels.sh" "/usr/bin/$nom" \
        "/usr/share/man/man1/$nom.1.gz" "/usr/share/man/fr/man1/$nom.1.gz" ||
        echoue "$nom : --help et les pages de manuel ne donnent pas les mêmes options"
done
# The browser's and kopi's usage in the system's language, printed without any display.
for nom in lumenar-ascii kopi; do
    for langue in en_US.UTF-8:Usage: fr_FR.UTF-8:'Usage :' C.UTF-8:'Usage :'; do
        aide=$(env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES \
            QT_QPA_PLATFORM=xcb LANG="${langue%%:*}" "/usr/bin/$nom" --help) ||
            echoue "$nom --help (LANG=${langue%%:*}) échoue"
        premiere="${aide%%$'\n'*}"
        [[ "$premiere" == "${langue#*:} $nom "* ]] ||
            echoue "$nom --help (LANG=${langue%%:*}) : « $premiere »"
    done
    echo "$nom --help : $premiere ; $(/usr/bin/$nom --version)"
done

etape "Le serveur installé sur une copie de la galerie d'exemple"
cp -R /usr/share/galeries-serveur/galerie-exemple "$TRAVAIL/galerie"
JOURNAL_SERVEUR="$TRAVAIL/serveur.log"
/usr/bin/galeries-serveur --galerie "$TRAVAIL/galerie" --base "$TRAVAIL/galeries.sqlite" \
    --ecoute 127.0.0.1:0 2>"$JOURNAL_SERVEUR" </dev/null &
SERVEUR=$!
pids+=("$SERVEUR")
ecoute() { head -n 1 "$JOURNAL_SERVEUR" | grep -q '^Écoute sur 127\.0\.0\.1:[0-9]*$'; }
attend 10 ecoute || { cat "$JOURNAL_SERVEUR" >&2; echoue "le serveur ne démarre pas"; }
PORT=$(head -n 1 "$JOURNAL_SERVEUR" | sed 's/.*://')
echo "127.0.0.1:$PORT"
# What systemctl reload sends: the gallery is read again, a new drawing with it.
avant=$(grep -c '^Galerie : .* dessins$' "$JOURNAL_SERVEUR")
cp "$TRAVAIL/galerie/Animaux/Chats/1.txt" "$TRAVAIL/galerie/Animaux/Chats/99.txt"
kill -HUP "$SERVEUR"
relue() { [ "$(grep -c '^Galerie : .* dessins$' "$JOURNAL_SERVEUR")" -gt "$avant" ]; }
attend 10 relue || { cat "$JOURNAL_SERVEUR" >&2; echoue "SIGHUP ne fait pas relire la galerie"; }
grep -q '^Galerie relue\.$' "$JOURNAL_SERVEUR" || echoue "SIGHUP ne fait pas relire la galerie"
tail -n 1 "$JOURNAL_SERVEUR"

etape "Le navigateur installé : note, dessin, impression par kopi"
if ! lpstat -p "$FILE_PDF" >/dev/null 2>&1; then
    imprimante_demarree=1
    "$RACINE/scripts/imprimante-pdf.sh" start >/dev/null
fi
DOSSIER_PDF="${LUMENAR_PDF_DIR:-/var/spool/cups-pdf/lumenar}/$(id -un)"
mkdir -p "$DOSSIER_PDF"
ls "$DOSSIER_PDF" >"$TRAVAIL/pdf-avant"

cmake -S "$ICI/pilote" -B "$TRAVAIL/pilote" -G Ninja >/dev/null
cmake --build "$TRAVAIL/pilote" >/dev/null

# A user of the test's own: the browser's settings, data and registration land here.
UTILISATEUR="$TRAVAIL/utilisateur"
mkdir -p "$UTILISATEUR/home" "$UTILISATEUR/donnees" "$UTILISATEUR/config" "$UTILISATEUR/run"
chmod 0700 "$UTILISATEUR/run"
# In French (C's language), whatever the session's: the journal's lines below are French.
ENV_NAVIGATEUR=(LANGUAGE= LC_ALL=C.UTF-8
    HOME="$UTILISATEUR/home" XDG_DATA_HOME="$UTILISATEUR/donnees"
    XDG_CONFIG_HOME="$UTILISATEUR/config" XDG_RUNTIME_DIR="$UTILISATEUR/run"
    XDG_DATA_DIRS=/usr/local/share:/usr/share QT_QPA_PLATFORM=offscreen
    QT_PLUGIN_PATH="$TRAVAIL/pilote" QT_QPA_GENERIC_PLUGINS=pilote
    LUMENAR_PILOTE_JOURNAL="$TRAVAIL/journal" LUMENAR_PILOTE_IMPRIMANTE="$FILE_PDF"
    LUMENAR_PILOTE_CAPTURE="$BUILD/capture-dessin.png"
    LUMENAR_SERVEUR="127.0.0.1:$PORT")
: >"$TRAVAIL/journal"
touch -d '-1 second' "$TRAVAIL/journal-debut"
env "${ENV_NAVIGATEUR[@]}" /usr/bin/lumenar-ascii zaq://Animaux/Chats/1 \
    >"$TRAVAIL/navigateur.log" 2>&1 </dev/null &
pids+=($!)

vu() { grep -qF -- "$1" "$TRAVAIL/journal"; }
# An error box of either program ends the wait at once.
erreur_affichee() { grep -q $'^boite\t[^\t]*Erreur' "$TRAVAIL/journal"; }
vu_ou_erreur() { vu "$1" || erreur_affichee; }
jusqua() {
    attend 60 vu_ou_erreur "$1" || true
    if erreur_affichee || ! vu "$1"; then
        cat "$TRAVAIL/journal" >&2
        echoue "$2"
    fi
}
jusqua $'note\tNote : ' "l'image de la note ne s'affiche pas"
grep $'^note' "$TRAVAIL/journal" | head -n 1
grep -q $'^note\tNote : [0-5]/5\t104x18$' "$TRAVAIL/journal" || echoue "image de note inattendue"
jusqua $'fenetre\tVisualisation de : Animaux > Chats > 1' "le dessin ne s'ouvre pas"
grep -q 'aff=dessin&filename=Animaux/Chats/1\.txt' "$JOURNAL_SERVEUR" ||
    echoue "le serveur n'a pas servi le dessin"
jusqua $'boite\tAperçu avant  impression\tImpression lancée sur \'PDF\' !' \
    "kopi n'a pas lancé l'impression"
grep -q $'^programme\t/usr/bin/kopi\t' "$TRAVAIL/journal" ||
    echoue "l'impression n'est pas passée par /usr/bin/kopi"

# The PDF holds the drawing's lines; pdftotext may widen the spaces, so they are left out.
sans_blancs() { tr -d ' \t\r' | grep -v '^$' || true; }
# Gallery files are UTF-8 or Windows-1252.
DESSIN="$TRAVAIL/galerie/Animaux/Chats/1.txt"
if iconv -f UTF-8 -t UTF-8 "$DESSIN" >/dev/null 2>&1; then
    sans_blancs <"$DESSIN" >"$TRAVAIL/attendu"
else
    iconv -f WINDOWS-1252 -t UTF-8 "$DESSIN" | sans_blancs >"$TRAVAIL/attendu"
fi
pdf_du_dessin() {
    local f
    for f in "$DOSSIER_PDF"/*.pdf; do
        [ -f "$f" ] || continue
        grep -qxF "$(basename "$f")" "$TRAVAIL/pdf-avant" && continue
        pdftotext -layout "$f" - 2>/dev/null | tr -d '\f' | sans_blancs >"$TRAVAIL/lu"
        if cmp -s "$TRAVAIL/attendu" "$TRAVAIL/lu"; then
            echo "$f"
            return 0
        fi
    done
    return 1
}
attend 60 pdf_du_dessin >"$TRAVAIL/pdf" || echoue "aucun PDF du dessin dans $DOSSIER_PDF"
echo "PDF : $(cat "$TRAVAIL/pdf")"
rm -f "$(cat "$TRAVAIL/pdf")"

etape "Un lien zaq: par xdg-open et l'entrée installée"
MIMEAPPS="$UTILISATEUR/config/mimeapps.list"
grep -qxF 'x-scheme-handler/zaq=lumenar-ascii.desktop;' "$MIMEAPPS" ||
    echoue "le navigateur ne s'est pas enregistré dans $MIMEAPPS"
# The installed entry stays the one of the menu: no user entry of the same name shadows it.
[ ! -e "$UTILISATEUR/donnees/applications/lumenar-ascii.desktop" ] ||
    echoue "une entrée utilisateur lumenar-ascii.desktop cache l'entrée installée"
# xdg-open's generic mode wants a display name; the browser itself stays offscreen.
env "${ENV_NAVIGATEUR[@]}" DISPLAY=:99 xdg-open zaq://Animaux/Chats/2 \
    >>"$TRAVAIL/navigateur.log" 2>&1 </dev/null &
pids+=($!)
servi() { grep -q 'aff=dessin&filename=Animaux/Chats/2\.txt' "$JOURNAL_SERVEUR"; }
attend 30 servi || echoue "le lien passé par xdg-open n'a pas été ouvert"

etape "Les fichiers du navigateur installé"
DONNEES="$UTILISATEUR/donnees/ZaqStudio/Lumenar ASCII"
[ -f "$DONNEES/Navigation.log" ] || echoue "pas de Navigation.log dans $DONNEES"
iconv -f WINDOWS-1252 -t UTF-8 "$DONNEES/Navigation.log" | grep -qF '>Lien exécuté.' ||
    echoue "Navigation.log ne montre pas le lien exécuté"
[ -f "$DONNEES/Galeries.log" ] || echoue "pas de Galeries.log dans $DONNEES"
# Even run by root, who may write there, the installed browser keeps /usr/bin clean.
ecrits=$(find /usr/bin -maxdepth 1 \( -name '*.log' -o -name '*.ini' -o -name '*.kopi' \
    -o -name '*.dl' -o -name 'Dessin ASCII*' \) -newer "$TRAVAIL/journal-debut")
[ -z "$ecrits" ] || echoue "le navigateur a écrit dans /usr/bin : $ecrits"
echo "Fichiers : $(cd "$DONNEES" && printf '%s ' *)"

etape "Retrait des paquets"
