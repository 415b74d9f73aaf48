<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Web Site:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
</context>
<context>
    <name>CBatchNotifier</name>
    <message numerus="yes">
        <source>%n file(s) converted</source>
        <translation>
            <numerusform>%n Datei konvertiert</numerusform>
            <numerusform>%n Dateien konvertiert</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>%1 übersprungen</translation>
    </message>
    <message>
        <source>%1 not converted</source>
        <translation>%1 nicht konvertiert</translation>
    </message>
    <message>
        <source>Open the output folder</source>
        <translation>Ausgabeordner öffnen</translation>
    </message>
</context>
<context>
    <name>CCliConverter</name>
    <message>
        <source>morvane-cli: %1
Try &apos;morvane-cli --help&apos; for more information.
</source>
        <translation>morvane-cli: %1
Weitere Informationen erhalten Sie mit „morvane-cli --help“.
</translation>
    </message>
    <message>
        <source>morvane-cli: cannot load the encoder engine</source>
        <translation>morvane-cli: Die Encoder-Engine kann nicht geladen werden</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>the encoder engine is not available</source>
        <translation>die Encoder-Engine ist nicht verfügbar</translation>
    </message>
    <message>
        <source>no video stream</source>
        <translation>kein Videostream</translation>
    </message>
    <message>
        <source>not a media file the engine can read</source>
        <translation>keine Mediendatei, die die Engine lesen kann</translation>
    </message>
    <message>
        <source>the playlist cannot be read</source>
        <translation>die Wiedergabeliste kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the folder cannot be read</source>
        <translation>der Ordner kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>not a local file</source>
        <translation>keine lokale Datei</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos; (see --list-formats)</source>
        <translation>unbekanntes Format „%1“ (siehe --list-formats)</translation>
    </message>
    <message>
        <source>morvane-cli: the catalog has no default format
</source>
        <translation>morvane-cli: Der Katalog hat kein Standardformat
</translation>
    </message>
    <message>
        <source>format &apos;%1&apos; has no preset &apos;%2&apos; (see --list-presets)</source>
        <translation>Format „%1“ hat keine Voreinstellung „%2“ (siehe --list-presets)</translation>
    </message>
    <message>
        <source>morvane-cli: format &apos;%1&apos; has no presets
</source>
        <translation>morvane-cli: Format „%1“ hat keine Voreinstellungen
</translation>
    </message>
    <message>
        <source>no audio stream</source>
        <translation>kein Audiostream</translation>
    </message>
    <message>
        <source>no audio stream #%1</source>
        <translation>kein Audiostream #%1</translation>
    </message>
    <message>
        <source>morvane-cli: no video file in &apos;%1&apos;
</source>
        <translation>morvane-cli: keine Videodatei in „%1“
</translation>
    </message>
    <message>
        <source>morvane-cli: no video file in &apos;%1&apos; matches &apos;%2&apos;
</source>
        <translation>morvane-cli: keine Videodatei in „%1“ passt zu „%2“
</translation>
    </message>
    <message>
        <source>morvane-cli: --audio &apos;%1&apos; cannot be read
</source>
        <translation>morvane-cli: --audio „%1“ kann nicht gelesen werden
</translation>
    </message>
    <message>
        <source>video stream #%1</source>
        <translation>Videostream #%1</translation>
    </message>
    <message>
        <source>audio stream #%1</source>
        <translation>Audiostream #%1</translation>
    </message>
    <message>
        <source>morvane-cli: &apos;%1&apos; has no %2 (see --probe)
</source>
        <translation>morvane-cli: „%1“ hat keinen %2 (siehe --probe)
</translation>
    </message>
    <message>
        <source>morvane-cli: no files to convert
</source>
        <translation>morvane-cli: keine Dateien zum Konvertieren
</translation>
    </message>
    <message>
        <source>Expected size: %1
</source>
        <translation>Erwartete Größe: %1
</translation>
    </message>
    <message>
        <source>Summary: %1 done</source>
        <translation>Zusammenfassung: %1 fertig</translation>
    </message>
    <message>
        <source> (%1 cut at the size limit)</source>
        <translation> (%1 an der Größengrenze gekürzt)</translation>
    </message>
    <message>
        <source>, %1 failed, %2 skipped</source>
        <translation>, %1 fehlgeschlagen, %2 übersprungen</translation>
    </message>
    <message>
        <source>, %1 not converted (cancelled)</source>
        <translation>, %1 nicht konvertiert (abgebrochen)</translation>
    </message>
    <message>
        <source>, %1 not added</source>
        <translation>, %1 nicht hinzugefügt</translation>
    </message>
    <message numerus="yes">
        <source>, %n file(s) without a video stream left out</source>
        <translation>
            <numerusform>, %n Datei ohne Videostream ausgelassen</numerusform>
            <numerusform>, %n Dateien ohne Videostream ausgelassen</numerusform>
        </translation>
    </message>
    <message>
        <source>Failed:
</source>
        <translation>Fehlgeschlagen:
</translation>
    </message>
    <message>
        <source>the conversion failed.</source>
        <translation>die Konvertierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Cut:
</source>
        <translation>Gekürzt:
</translation>
    </message>
    <message>
        <source>Not converted:
</source>
        <translation>Nicht konvertiert:
</translation>
    </message>
    <message>
        <source>Not added:
</source>
        <translation>Nicht hinzugefügt:
</translation>
    </message>
    <message>
        <source>nothing to do</source>
        <translation>nichts zu tun</translation>
    </message>
    <message>
        <source>format &apos;%1&apos; has no preset that copies the streams (--copy)</source>
        <translation>Format „%1“ hat keine Voreinstellung, die die Datenströme kopiert (--copy)</translation>
    </message>
</context>
<context>
    <name>CCliOptions</name>
    <message>
        <source>%1 cannot be combined with another command</source>
        <translation>%1 kann nicht mit einem anderen Befehl kombiniert werden</translation>
    </message>
    <message>
        <source>--probe needs a file</source>
        <translation>--probe benötigt eine Datei</translation>
    </message>
    <message>
        <source>--format needs a format name</source>
        <translation>--format benötigt einen Formatnamen</translation>
    </message>
    <message>
        <source>--preset needs a preset name</source>
        <translation>--preset benötigt den Namen einer Voreinstellung</translation>
    </message>
    <message>
        <source>--output needs a folder</source>
        <translation>--output benötigt einen Ordner</translation>
    </message>
    <message>
        <source>--jobs needs &apos;auto&apos; or a number from 1 to %1</source>
        <translation>--jobs benötigt „auto“ oder eine Zahl von 1 bis %1</translation>
    </message>
    <message>
        <source>--clip needs START-END, such as 10-1:30 or 0:05.5-</source>
        <translation>--clip benötigt START-ENDE, etwa 10-1:30 oder 0:05.5-</translation>
    </message>
    <message>
        <source>--clip: the end must come after the start</source>
        <translation>--clip: Das Ende muss nach dem Anfang liegen</translation>
    </message>
    <message>
        <source>--crop needs four margins in pixels: LEFT,TOP,RIGHT,BOTTOM</source>
        <translation>--crop benötigt vier Ränder in Pixeln: LINKS,OBEN,RECHTS,UNTEN</translation>
    </message>
    <message>
        <source>--audio needs a file</source>
        <translation>--audio benötigt eine Datei</translation>
    </message>
    <message>
        <source>%1 needs a stream number as --probe lists it (0, 1, ...)</source>
        <translation>%1 benötigt eine Streamnummer, wie --probe sie auflistet (0, 1, ...)</translation>
    </message>
    <message>
        <source>--burn-subtitles needs a subtitle track number (0, 1, ...)</source>
        <translation>--burn-subtitles benötigt die Nummer einer Untertitelspur (0, 1, ...)</translation>
    </message>
    <message>
        <source>--size-limit needs a size in KB greater than 0</source>
        <translation>--size-limit benötigt eine Größe in KB größer als 0</translation>
    </message>
    <message>
        <source>%1 needs a number</source>
        <translation>%1 benötigt eine Zahl</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 benötigt einen Wert</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 nimmt keinen Wert an</translation>
    </message>
    <message>
        <source>%1 needs a format name</source>
        <translation>%1 benötigt einen Formatnamen</translation>
    </message>
    <message>
        <source>--overwrite and --skip-existing exclude each other</source>
        <translation>--overwrite und --skip-existing schließen sich gegenseitig aus</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>%1 needs files to convert</source>
        <translation>%1 benötigt Dateien zum Konvertieren</translation>
    </message>
    <message>
        <source>%1 only applies to a conversion</source>
        <translation>%1 gilt nur für eine Konvertierung</translation>
    </message>
    <message>
        <source>nothing to do</source>
        <translation>nichts zu tun</translation>
    </message>
    <message>
        <source>--deinterlace needs auto, on or off</source>
        <translation>--deinterlace braucht auto, on oder off</translation>
    </message>
    <message>
        <source>--keep-hdr needs on or off</source>
        <translation>--keep-hdr braucht on oder off</translation>
    </message>
    <message>
        <source>--import-presets needs a file</source>
        <translation>--import-presets benötigt eine Datei</translation>
    </message>
    <message>
        <source>--replace only applies to --import-presets</source>
        <translation>--replace gilt nur für --import-presets</translation>
    </message>
    <message>
        <source>--effort needs faster, balanced or smaller</source>
        <translation>--effort braucht faster, balanced oder smaller</translation>
    </message>
    <message>
        <source>--copy and --preset exclude each other</source>
        <translation>--copy und --preset schließen einander aus</translation>
    </message>
    <message>
        <source>--copy and --always-convert exclude each other</source>
        <translation>--copy und --always-convert schließen einander aus</translation>
    </message>
    <message>
        <source>Usage: morvane-cli [OPTION]... PATH...
  or:  morvane-cli --probe FILE | --list-formats | --list-presets [FORMAT]
  or:  morvane-cli --import-presets FILE [--replace]
Converts video files with Morvane&apos;s formats and presets. PATH is a file, a folder
or an .m3u/.pls playlist; files without a video stream are left out.

  -f, --format NAME       output format by name or id (see --list-formats);
                          default: the catalog&apos;s default format
  -p, --preset NAME       preset by name or index (see --list-presets);
                          default: the format&apos;s default preset
  -o, --output DIR        output folder, created when missing;
                          default: each input&apos;s own folder
      --name TEMPLATE     name each output by TEMPLATE (then the format&apos;s
                          extension); fields: {name} {ext} {format} {preset}
                          {width} {height} {date} {n} {folder}; default: {name}
  -s, --subfolders        walk folders into their subfolders
      --filter PATTERNS   which files of a folder to take, patterns separated by
                          &apos;;&apos; and matched against the full path (&quot;*.flv;*.mp4&quot;);
                          default: every file with a video stream (the others
                          are counted in the summary)
  -j, --jobs N|auto       convert up to N files at once; auto (the default)
                          chooses from the number of processors
      --overwrite         replace existing outputs without asking
      --skip-existing     keep existing outputs without asking
                          (default: ask on a terminal, keep them otherwise;
                          answers: y = yes, n = no, a = all, N = none,
                          c = cancel, which keeps this and later outputs)
      --clip START-END    convert only this part, times as [[h:]m:]s[.ms];
                          either side may be left out
      --crop L,T,R,B      pixels to cut from the left, top, right and bottom
      --audio FILE        take the audio from FILE
      --video-stream N    convert the video stream #N (as --probe lists it)
      --audio-stream N    convert the audio stream #N of the input, or of
                          FILE with --audio (default: the first of each)
      --burn-subtitles N  draw subtitle track N of each input (0 is its first
                          subtitle track) into the picture
      --deinterlace auto|on|off
                          deinterlace the video: as each file says, else as
                          its first pictures show (auto, the default); or
                          always (on) or never (off)
      --keep-hdr on|off   HDR video stays HDR where the output can hold it
                          (on), or is converted to standard dynamic range
                          (off); default: as the preset says
      --effort faster|balanced|smaller
                          the H.264, H.265, AV1 and VP9 encoders&apos; speed against
                          file size: faster encoding, or smaller files at the
                          same quality; default: as the preset says
      --copy              copy the streams as they are, without re-encoding
                          (the format&apos;s &quot;Same as source (no re-encoding)&quot;
                          preset)
      --always-convert    convert every stream, also those that would come
                          out the same and are otherwise copied
      --hw                use a hardware (VAAPI) video encoder where the
                          machine has one, else the software encoder; the
                          result line names the encoder used
      --size-limit KB     fit each whole output into this size (the video
                          rate is chosen for it; refused when too small)
      --print-ffmpeg      convert nothing; print for each file the command
                          of the ffmpeg program that gives the same output
      --title TEXT, --author TEXT, --copyright TEXT, --comment TEXT,
      --album TEXT, --year N, --track N
                          write metadata (other tags are kept from the input)
      --probe FILE        print the information of a media file, one
                          &quot;name&lt;TAB&gt;value&quot; line per row
      --list-formats      list the output formats, one per line:
                          group, name, id, extension, engine format, carries
      --list-presets [FORMAT]
                          list the presets of every format, or of the format
                          named by its name or id, one per line: group, format,
                          index, name, favorite (1/0), default (1/0), summary
      --import-presets FILE [--replace]
                          add the presets of an exported preset file to the
                          user&apos;s store; a preset with the name of one there is
                          skipped and named, or replaces it with --replace
  -h, --help              show this help and exit

Fields are separated by tabs. The presets are read from the user&apos;s store, which
morvane-cli changes only with --import-presets. Ctrl+C cancels the files being
converted (no partial output is left) and the files after them. Ctrl+Z pauses
the run until it is continued (fg).

Exit status: 0 when every file was converted, 1 when any failed or was skipped,
2 when the command line is not understood, 130 when cancelled with Ctrl+C.
</source>
        <translation>Aufruf: morvane-cli [OPTION]... PFAD...
  oder:  morvane-cli --probe DATEI | --list-formats | --list-presets [FORMAT]
  oder:  morvane-cli --import-presets DATEI [--replace]
Konvertiert Videodateien mit den Formaten und Voreinstellungen von Morvane. PFAD ist
eine Datei, ein Ordner oder eine .m3u/.pls-Wiedergabeliste; Dateien ohne Videostream
werden ausgelassen.

  -f, --format NAME       Ausgabeformat nach Name oder ID (siehe --list-formats);
                          Standard: das Standardformat des Katalogs
  -p, --preset NAME       Voreinstellung nach Name oder Index (siehe --list-presets);
                          Standard: die Standardvoreinstellung des Formats
  -o, --output ORDNER     Ausgabeordner, wird bei Bedarf erstellt;
                          Standard: der Ordner der jeweiligen Eingabe
      --name VORLAGE      jede Ausgabe nach VORLAGE benennen (danach die Endung
                          des Formats); Felder: {name} {ext} {format} {preset}
                          {width} {height} {date} {n} {folder}; Standard: {name}
  -s, --subfolders        Ordner samt ihren Unterordnern durchsuchen
      --filter MUSTER     welche Dateien eines Ordners genommen werden; Muster durch
                          ';' getrennt und mit dem vollen Pfad verglichen ("*.flv;*.mp4");
                          Standard: jede Datei mit Videostream (die übrigen werden
                          in der Zusammenfassung gezählt)
  -j, --jobs N|auto       bis zu N Dateien gleichzeitig konvertieren; auto (Standard)
                          richtet sich nach der Zahl der Prozessoren
      --overwrite         vorhandene Ausgaben ohne Rückfrage ersetzen
      --skip-existing     vorhandene Ausgaben ohne Rückfrage behalten
                          (Standard: auf einem Terminal fragen, sonst behalten;
                          Antworten: y = ja, n = nein, a = alle, N = keine,
                          c = abbrechen, behält diese und alle späteren Ausgaben)
      --clip START-ENDE   nur diesen Teil konvertieren, Zeiten als [[h:]m:]s[.ms];
                          jede Seite darf fehlen
      --crop L,O,R,U      Pixel, die links, oben, rechts und unten abgeschnitten werden
      --audio DATEI       den Ton aus DATEI nehmen
      --video-stream N    den Videostream #N konvertieren (wie --probe ihn auflistet)
      --audio-stream N    den Audiostream #N der Eingabe konvertieren, oder von DATEI
                          mit --audio (Standard: jeweils der erste)
      --burn-subtitles N  Untertitelspur N jeder Eingabe (0 ist ihre erste
                          Untertitelspur) ins Bild zeichnen
      --deinterlace auto|on|off
                          das Video deinterlacen: wie jede Datei es angibt, sonst wie
                          ihre ersten Bilder es zeigen (auto, Standard); oder
                          immer (on) oder nie (off)
      --keep-hdr on|off   HDR-Video bleibt HDR, wo die Ausgabe es halten kann
                          (on), oder wird in normalen Dynamikumfang umgewandelt
                          (off); Standard: wie die Voreinstellung es sagt
      --effort faster|balanced|smaller
                          Tempo gegen Dateigröße der Encoder für H.264, H.265,
                          AV1 und VP9: schneller umwandeln oder bei gleicher
                          Qualität kleinere Dateien; Standard: wie die
                          Voreinstellung es sagt
      --copy              die Datenströme unverändert kopieren, ohne Neukodierung
                          (die Voreinstellung „Same as source (no re-encoding)“
                          des Formats)
      --always-convert    jeden Datenstrom umwandeln, auch solche, die gleich
                          herauskämen und sonst kopiert werden
      --hw                einen Hardware-Videoencoder (VAAPI) verwenden, wo der
                          Rechner einen hat, sonst den Software-Encoder; die
                          Ergebniszeile nennt den verwendeten Encoder
      --size-limit KB     jede ganze Ausgabe in diese Größe bringen (die Video-
                          Bitrate wird danach gewählt; abgelehnt, wenn zu klein)
      --print-ffmpeg      nichts konvertieren; für jede Datei den Befehl des
                          ffmpeg-Programms ausgeben, der dieselbe Ausgabe erzeugt
      --title TEXT, --author TEXT, --copyright TEXT, --comment TEXT,
      --album TEXT, --year N, --track N
                          Metadaten schreiben (andere Tags bleiben aus der Eingabe)
      --probe DATEI       die Informationen einer Mediendatei ausgeben, eine
                          Zeile "Name&lt;TAB&gt;Wert" je Zeile der Tabelle
      --list-formats      die Ausgabeformate auflisten, eines je Zeile:
                          Gruppe, Name, ID, Endung, Engine-Format, Inhalt
      --list-presets [FORMAT]
                          die Voreinstellungen aller Formate auflisten, oder des
                          Formats mit diesem Namen oder dieser ID, eine je Zeile:
                          Gruppe, Format, Index, Name, Favorit (1/0), Standard (1/0),
                          Zusammenfassung
      --import-presets DATEI [--replace]
                          die Voreinstellungen einer exportierten Datei in den
                          Speicher des Benutzers übernehmen; eine Voreinstellung
                          mit dem Namen einer vorhandenen wird übersprungen und
                          genannt, oder ersetzt sie mit --replace
  -h, --help              diese Hilfe anzeigen und beenden

Felder sind durch Tabulatoren getrennt. Die Voreinstellungen werden aus dem Speicher
des Benutzers gelesen, den morvane-cli nur mit --import-presets ändert. Strg+C bricht
die gerade konvertierten Dateien ab (es bleibt keine unvollständige Ausgabe zurück)
und die Dateien danach. Strg+Z hält den Lauf an, bis er fortgesetzt wird (fg).

Rückgabewert: 0, wenn jede Datei konvertiert wurde, 1, wenn eine fehlschlug oder
übersprungen wurde, 2, wenn die Befehlszeile nicht verstanden wird, 130 nach Abbruch
mit Strg+C.
</translation>
    </message>
</context>
<context>
    <name>CCliProgress</name>
    <message>
        <source> %1% %2 left</source>
        <translation> %1% noch %2</translation>
    </message>
    <message>
        <source>%1 Cut     %2 -&gt; %3: %4</source>
        <translation>%1 Gekürzt      %2 -&gt; %3: %4</translation>
    </message>
    <message>
        <source>%1 Skipped %2: &apos;%3&apos; exists</source>
        <translation>%1 Übersprungen %2: „%3“ ist vorhanden</translation>
    </message>
    <message>
        <source>%1 Error   %2: %3</source>
        <translation>%1 Fehler       %2: %3</translation>
    </message>
    <message>
        <source>the conversion failed.</source>
        <translation>die Konvertierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Overwrite &apos;%1&apos;? [y]es, [n]o, [a]ll, [N]one, [c]ancel: </source>
        <translation>„%1“ überschreiben? [y] ja, [n] nein, [a] alle, [N] keine, [c] abbrechen: </translation>
    </message>
    <message>
        <source>Please answer y, n, a, N or c.
</source>
        <translation>Bitte antworten Sie mit y, n, a, N oder c.
</translation>
    </message>
</context>
<context>
    <name>CCommandTable</name>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Add Files...</source>
        <translation>Dateien &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Add &amp;Folder...</source>
        <translation>&amp;Ordner hinzufügen...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Eigenschaften...</translation>
    </message>
    <message>
        <source>Crop Video</source>
        <translation>Video zuschneiden</translation>
    </message>
    <message>
        <source>Crop...</source>
        <translation>Zuschneiden...</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Optionen...</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Presets...</source>
        <translation>Voreinstellungen...</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Web Site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Info...</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Save as Playlist</source>
        <translation>Als Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Copy To</source>
        <translation>Kopieren nach</translation>
    </message>
    <message>
        <source>Move To</source>
        <translation>Verschieben nach</translation>
    </message>
    <message>
        <source>Show/Hide Player</source>
        <translation>Player ein-/ausblenden</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Wiedergabe</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Ton aus</translation>
    </message>
    <message>
        <source>Set Starting Position</source>
        <translation>Startposition setzen</translation>
    </message>
    <message>
        <source>Set Ending Position</source>
        <translation>Endposition setzen</translation>
    </message>
    <message>
        <source>Play Input</source>
        <translation>Eingabe abspielen</translation>
    </message>
    <message>
        <source>&amp;Play Input</source>
        <translation>&amp;Eingabe abspielen</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Ton ein</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
</context>
<context>
    <name>CConvertRun</name>
    <message>
        <source>No output folder was chosen.</source>
        <translation>Es wurde kein Ausgabeordner gewählt.</translation>
    </message>
    <message>
        <source>Cannot create the output folder &apos;%1&apos;</source>
        <translation>Der Ausgabeordner „%1“ kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>The output file &apos;%1&apos; is an input of the conversion.</source>
        <translation>Die Ausgabedatei „%1“ ist eine Eingabe der Konvertierung.</translation>
    </message>
    <message>
        <source>Morvane is converting video files</source>
        <translation>Morvane konvertiert Videodateien</translation>
    </message>
    <message>
        <source>The clip of &apos;%1&apos; ends before it starts.</source>
        <translation>Der Ausschnitt von „%1“ endet, bevor er beginnt.</translation>
    </message>
    <message>
        <source>The input file &apos;%1&apos; no longer exists.</source>
        <translation>Die Eingabedatei „%1“ ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>No output format was chosen.</source>
        <translation>Es wurde kein Ausgabeformat gewählt.</translation>
    </message>
    <message>
        <source>The output format cannot be applied to &apos;%1&apos;.</source>
        <translation>Das Ausgabeformat kann nicht auf „%1“ angewendet werden.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>The encoder engine is not available.</source>
        <translation>Die Encoder-Engine ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>The conversion of &apos;%1&apos; failed.</source>
        <translation>Die Konvertierung von „%1“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Saved as &apos;%1&apos;: &apos;%2&apos; appeared during the conversion and was kept.</source>
        <translation>Gespeichert als „%1“: „%2“ ist während der Konvertierung entstanden und wurde beibehalten.</translation>
    </message>
</context>
<context>
    <name>CConvertStep1</name>
    <message>
        <source>Input Settings</source>
        <translation>Eingabeeinstellungen</translation>
    </message>
    <message>
        <source>Add files you want to convert and set conversion options</source>
        <translation>Fügen Sie die zu konvertierenden Dateien hinzu und legen Sie die Konvertierungsoptionen fest</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Weiter &gt;</translation>
    </message>
    <message>
        <source>the file does not exist or is no regular file</source>
        <translation>die Datei ist nicht vorhanden oder keine reguläre Datei</translation>
    </message>
    <message>
        <source>the encoder engine is not available</source>
        <translation>die Encoder-Engine ist nicht verfügbar</translation>
    </message>
    <message>
        <source>no video stream</source>
        <translation>kein Videostream</translation>
    </message>
    <message>
        <source>not a media file the engine can read</source>
        <translation>keine Mediendatei, die die Engine lesen kann</translation>
    </message>
    <message>
        <source>the playlist cannot be read</source>
        <translation>die Wiedergabeliste kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the folder cannot be read</source>
        <translation>der Ordner kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>not a local file</source>
        <translation>keine lokale Datei</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be added:</source>
        <translation>
            <numerusform>%n Datei konnte nicht hinzugefügt werden:</numerusform>
            <numerusform>%n Dateien konnten nicht hinzugefügt werden:</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;Video Files&quot;</source>
        <translation>„Videodateien“</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) did not match the filter %1.</source>
        <translation>
            <numerusform>%n Datei entsprach nicht dem Filter %1.</numerusform>
            <numerusform>%n Dateien entsprachen nicht dem Filter %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were already in the list.</source>
        <translation>
            <numerusform>%n Datei war bereits in der Liste.</numerusform>
            <numerusform>%n Dateien waren bereits in der Liste.</numerusform>
        </translation>
    </message>
    <message>
        <source>File (%1)</source>
        <translation>Datei (%1)</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Select a folder to convert</source>
        <translation>Wählen Sie einen Ordner zum Konvertieren</translation>
    </message>
    <message>
        <source>Converted already: %1</source>
        <translation>Bereits konvertiert: %1</translation>
    </message>
    <message>
        <source>The selected part does not fit into these files, which keep their own:
%1</source>
        <translation>Der gewählte Ausschnitt passt nicht in diese Dateien, die ihren eigenen behalten:
%1</translation>
    </message>
</context>
<context>
    <name>CConvertStep2</name>
    <message>
        <source>Output Settings</source>
        <translation>Ausgabeeinstellungen</translation>
    </message>
    <message>
        <source>Select output folder and set output format</source>
        <translation>Wählen Sie den Ausgabeordner und legen Sie das Ausgabeformat fest</translation>
    </message>
    <message>
        <source>Output &amp;Folder:</source>
        <translation>&amp;Ausgabeordner:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Same as &amp;input folder</source>
        <translation>Wie &amp;Eingabeordner</translation>
    </message>
    <message>
        <source>&amp;Overwrite existing files</source>
        <translation>Vorhandene Dateien &amp;überschreiben</translation>
    </message>
    <message>
        <source>Output Format:</source>
        <translation>Ausgabeformat:</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Erweitert...</translation>
    </message>
    <message>
        <source>+ Favorite</source>
        <translation>+ Favorit</translation>
    </message>
    <message>
        <source>- Favorite</source>
        <translation>- Favorit</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Video:</source>
        <translation>Video:</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>Audio:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Copy ffmpeg Command</source>
        <translation>ffmpeg-Befehl kopieren</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Select Output File Format</source>
        <translation>Format der Ausgabedatei wählen</translation>
    </message>
    <message>
        <source>Select Preset for Format Settings</source>
        <translation>Voreinstellung für die Formateinstellungen wählen</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Select output folder</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
    <message>
        <source>&amp;Convert</source>
        <translation>&amp;Konvertieren</translation>
    </message>
    <message>
        <source>You must select an output format.</source>
        <translation>Sie müssen ein Ausgabeformat wählen.</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>Datei&amp;name:</translation>
    </message>
    <message>
        <source>Fields: {name} {ext} {format} {preset} {width} {height} {date} {n} {folder}</source>
        <translation>Felder: {name} {ext} {format} {preset} {width} {height} {date} {n} {folder}</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>First file: %1</source>
        <translation>Erste Datei: %1</translation>
    </message>
    <message numerus="yes">
        <source>Copied the commands for %n file(s)</source>
        <translation>
            <numerusform>Die Befehle für %n Datei kopiert</numerusform>
            <numerusform>Die Befehle für %n Dateien kopiert</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CConvertStep3</name>
    <message>
        <source>Converting</source>
        <translation>Konvertierung</translation>
    </message>
    <message>
        <source>Converting files, please wait...</source>
        <translation>Dateien werden konvertiert, bitte warten...</translation>
    </message>
    <message>
        <source>[%1 / %2] Converting: %3</source>
        <translation>[%1 / %2] Konvertiere: %3</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>When done:</source>
        <translation>Wenn fertig:</translation>
    </message>
    <message>
        <source>&amp;Open the output folder</source>
        <translation>Ausgabeordner ö&amp;ffnen</translation>
    </message>
    <message>
        <source>C&amp;lose this dialog</source>
        <translation>Dieses Fenster sch&amp;ließen</translation>
    </message>
    <message>
        <source>Shut&amp;down the computer</source>
        <translation>Computer &amp;herunterfahren</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>No file manager is set up to open the output folder %1.</source>
        <translation>Es ist kein Dateimanager eingerichtet, der den Ausgabeordner %1 öffnen kann.</translation>
    </message>
    <message>
        <source>Stop converting and close?</source>
        <translation>Konvertierung abbrechen und schließen?</translation>
    </message>
    <message>
        <source>&amp;Add to this batch</source>
        <translation>Zu diesem Lauf &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Add files that convert after the files waiting</source>
        <translation>Dateien hinzufügen, die nach den wartenden Dateien konvertiert werden</translation>
    </message>
    <message>
        <source>Files...</source>
        <translation>Dateien...</translation>
    </message>
    <message>
        <source>Folder...</source>
        <translation>Ordner...</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>&amp;Resume</source>
        <translation>&amp;Fortsetzen</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>The batch has ended: the files added are in the list for the next conversion.</source>
        <translation>Der Lauf ist beendet: Die hinzugefügten Dateien stehen für die nächste Konvertierung in der Liste.</translation>
    </message>
</context>
<context>
    <name>CConvertStep4</name>
    <message>
        <source>Converted</source>
        <translation>Konvertiert</translation>
    </message>
    <message>
        <source>You may rename output files</source>
        <translation>Sie können die Ausgabedateien umbenennen</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>&amp;Restart</source>
        <translation>&amp;Neu beginnen</translation>
    </message>
    <message>
        <source>File (%1/%2)</source>
        <translation>Datei (%1/%2)</translation>
    </message>
    <message numerus="yes">
        <source>these %n file(s)</source>
        <translation>
            <numerusform>diese %n Datei</numerusform>
            <numerusform>diese %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete %1?</source>
        <translation>Möchten Sie %1 wirklich endgültig löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to move %1 to the trash?</source>
        <translation>Möchten Sie %1 wirklich in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>Confirm File Delete</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>Cannot delete:
%1</source>
        <translation>Löschen nicht möglich:
%1</translation>
    </message>
    <message>
        <source>Select Destination Folder</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>Cannot create the folder &apos;%1&apos;.</source>
        <translation>Der Ordner „%1“ kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>M3U Playlist Files (*.m3u)</source>
        <translation>M3U-Wiedergabelisten (*.m3u)</translation>
    </message>
    <message>
        <source>PLS Playlist Files (*.pls)</source>
        <translation>PLS-Wiedergabelisten (*.pls)</translation>
    </message>
    <message>
        <source>Save as Playlist</source>
        <translation>Als Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>The playlist could not be saved. Playlists are saved as .m3u or .pls files.</source>
        <translation>Die Wiedergabeliste konnte nicht gespeichert werden. Wiedergabelisten werden als .m3u- oder .pls-Dateien gespeichert.</translation>
    </message>
    <message>
        <source>The playlist was not saved: the file name &quot;%1&quot; contains a line break, which a playlist cannot hold.</source>
        <translation>Die Wiedergabeliste wurde nicht gespeichert: Der Dateiname „%1“ enthält einen Zeilenumbruch, den eine Wiedergabeliste nicht aufnehmen kann.</translation>
    </message>
</context>
<context>
    <name>CConvertWizard</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Custom Presets</source>
        <translation>Eigene Voreinstellungen</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Submit Your Questions</source>
        <translation>Stellen Sie Ihre Fragen</translation>
    </message>
    <message>
        <source>Keep this dialog on top</source>
        <translation>Dieses Fenster im Vordergrund halten</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Zurück</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message numerus="yes">
        <source>Close %1? The list of %n file(s) will be lost.</source>
        <translation>
            <numerusform>%1 schließen? Die Liste mit %n Datei geht verloren.</numerusform>
            <numerusform>%1 schließen? Die Liste mit %n Dateien geht verloren.</numerusform>
        </translation>
    </message>
    <message>
        <source>This command is not available yet.</source>
        <translation>Dieser Befehl ist noch nicht verfügbar.</translation>
    </message>
    <message>
        <source>The presets cannot be changed while files are being converted.</source>
        <translation>Die Voreinstellungen können nicht geändert werden, während Dateien konvertiert werden.</translation>
    </message>
    <message>
        <source>No e-mail program is set up on this computer. Please write to %1.</source>
        <translation>Auf diesem Computer ist kein E-Mail-Programm eingerichtet. Bitte schreiben Sie an %1.</translation>
    </message>
    <message>
        <source>No web browser is set up on this computer. The web site is %1.</source>
        <translation>Auf diesem Computer ist kein Webbrowser eingerichtet. Die Website ist %1.</translation>
    </message>
    <message numerus="yes">
        <source>Restore the %n file(s) from last time?</source>
        <translation>
            <numerusform>Die %n Datei vom letzten Mal wiederherstellen?</numerusform>
            <numerusform>Die %n Dateien vom letzten Mal wiederherstellen?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them were converted already and will not be converted again.</source>
        <translation>
            <numerusform>%n davon wurde bereits konvertiert und wird nicht erneut konvertiert.</numerusform>
            <numerusform>%n davon wurden bereits konvertiert und werden nicht erneut konvertiert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CCropDlg</name>
    <message>
        <source>Crop Video</source>
        <translation>Video zuschneiden</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Detect</source>
        <translation>&amp;Erkennen</translation>
    </message>
    <message>
        <source>Find black bars around the picture</source>
        <translation>Schwarze Balken um das Bild finden</translation>
    </message>
    <message>
        <source>&amp;Left:</source>
        <translation>&amp;Links:</translation>
    </message>
    <message>
        <source>&amp;Right:</source>
        <translation>&amp;Rechts:</translation>
    </message>
    <message>
        <source>&amp;Top:</source>
        <translation>&amp;Oben:</translation>
    </message>
    <message>
        <source>&amp;Bottom:</source>
        <translation>&amp;Unten:</translation>
    </message>
    <message>
        <source>Cropped Size:</source>
        <translation>Zugeschnittene Größe:</translation>
    </message>
    <message>
        <source>Source Size:</source>
        <translation>Quellgröße:</translation>
    </message>
    <message>
        <source>No black bars were found around the picture.</source>
        <translation>Um das Bild wurden keine schwarzen Balken gefunden.</translation>
    </message>
</context>
<context>
    <name>CEngineLibrary</name>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>CFavoritePage</name>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Format/Codec:</source>
        <translation>Format/Codec:</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Bit Rate(kbps):</source>
        <translation>Bitrate (kbps):</translation>
    </message>
    <message>
        <source>Size(WxH):</source>
        <translation>Größe (BxH):</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>Abtastrate:</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Remove this preset from Favorites</source>
        <translation>Diese Voreinstellung aus den Favoriten entfernen</translation>
    </message>
</context>
<context>
    <name>CFolderDialog</name>
    <message>
        <source>&amp;Include:</source>
        <translation>&amp;Einschließen:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Include &amp;subfolders</source>
        <translation>&amp;Unterordner einschließen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Select a Folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Preset including filters</source>
        <translation>Vordefinierte Filter</translation>
    </message>
</context>
<context>
    <name>CFolderPropertiesDlg</name>
    <message>
        <source>Calculating...</source>
        <translation>Wird berechnet...</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>Eigenschaften von %1</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Contains:</source>
        <translation>Inhalt:</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 Byte)</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln Datei</numerusform>
            <numerusform>%Ln Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folder(s)</source>
        <translation>
            <numerusform>%Ln Ordner</numerusform>
            <numerusform>%Ln Ordner</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CFolderTreeCtrl</name>
    <message>
        <source>Open in File Manager</source>
        <translation>Im Dateimanager öffnen</translation>
    </message>
    <message>
        <source>Open Terminal Here</source>
        <translation>Terminal hier öffnen</translation>
    </message>
    <message>
        <source>New Folder...</source>
        <translation>Neuer Ordner...</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>Umbenennen...</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Folder name:</source>
        <translation>Ordnername:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid folder name.</source>
        <translation>„%1“ ist kein gültiger Ordnername.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; could not be created: %2</source>
        <translation>Der Ordner „%1“ konnte nicht erstellt werden: %2</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>New name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be renamed: %2</source>
        <translation>„%1“ konnte nicht umbenannt werden: %2</translation>
    </message>
    <message>
        <source>Move the folder &quot;%1&quot; and everything in it to the trash?</source>
        <translation>Den Ordner „%1“ mit seinem gesamten Inhalt in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be moved to the trash: %2</source>
        <translation>„%1“ konnte nicht in den Papierkorb verschoben werden: %2</translation>
    </message>
</context>
<context>
    <name>CFormatPage</name>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Preset:</source>
        <translation>Voreinstellung:</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Add this preset to Favorites</source>
        <translation>Diese Voreinstellung zu den Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Remove this preset from Favorites</source>
        <translation>Diese Voreinstellung aus den Favoriten entfernen</translation>
    </message>
    <message>
        <source>Select File Format</source>
        <translation>Dateiformat wählen</translation>
    </message>
    <message>
        <source>Select Preset for Format Settings</source>
        <translation>Voreinstellung für die Formateinstellungen wählen</translation>
    </message>
</context>
<context>
    <name>CFormatSheet</name>
    <message>
        <source>Format Settings</source>
        <translation>Formateinstellungen</translation>
    </message>
</context>
<context>
    <name>CInputPage1</name>
    <message>
        <source>&amp;Source</source>
        <translation>&amp;Quelle</translation>
    </message>
    <message>
        <source>Source &amp;File:</source>
        <translation>Quell&amp;datei:</translation>
    </message>
    <message>
        <source>&amp;Information:</source>
        <translation>&amp;Informationen:</translation>
    </message>
    <message>
        <source>Video S&amp;tream:</source>
        <translation>Videos&amp;tream:</translation>
    </message>
    <message>
        <source>Audio St&amp;ream:</source>
        <translation>Audiost&amp;ream:</translation>
    </message>
</context>
<context>
    <name>CInputPage2</name>
    <message>
        <source>&amp;Clip</source>
        <translation>Auss&amp;chnitt</translation>
    </message>
    <message>
        <source>Convert &amp;only selected part </source>
        <translation>Nur den gewählten Teil k&amp;onvertieren </translation>
    </message>
    <message>
        <source>Starting &amp;point:</source>
        <translation>Start&amp;punkt:</translation>
    </message>
    <message>
        <source>&amp;Ending point:</source>
        <translation>&amp;Endpunkt:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>&amp;Limit output file size</source>
        <translation>Größe der Ausgabedatei &amp;begrenzen</translation>
    </message>
    <message>
        <source>Max file si&amp;ze:</source>
        <translation>Max. Datei&amp;größe:</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte geben Sie eine ganze Zahl ein.</translation>
    </message>
    <message>
        <source>Please enter a file size greater than 0 KB.</source>
        <translation>Bitte geben Sie eine Dateigröße größer als 0 KB ein.</translation>
    </message>
    <message>
        <source>The starting point %1 is not before the ending point %2: the starting point stays %3.</source>
        <translation>Der Startpunkt %1 liegt nicht vor dem Endpunkt %2: Der Startpunkt bleibt %3.</translation>
    </message>
    <message>
        <source>The ending point %1 is not after the starting point %2: the ending point stays %3.</source>
        <translation>Der Endpunkt %1 liegt nicht nach dem Startpunkt %2: Der Endpunkt bleibt %3.</translation>
    </message>
    <message>
        <source>the end of each file</source>
        <translation>das Ende jeder Datei</translation>
    </message>
</context>
<context>
    <name>CInputPage3</name>
    <message>
        <source>&amp;Video</source>
        <translation>&amp;Video</translation>
    </message>
    <message>
        <source>C&amp;rop video</source>
        <translation>Video &amp;zuschneiden</translation>
    </message>
    <message>
        <source>&amp;Preview...</source>
        <translation>V&amp;orschau...</translation>
    </message>
    <message>
        <source>R&amp;eset</source>
        <translation>Zur&amp;ücksetzen</translation>
    </message>
    <message>
        <source>&amp;Left:</source>
        <translation>&amp;Links:</translation>
    </message>
    <message>
        <source>Ri&amp;ght:</source>
        <translation>&amp;Rechts:</translation>
    </message>
    <message>
        <source>&amp;Top:</source>
        <translation>O&amp;ben:</translation>
    </message>
    <message>
        <source>&amp;Bottom:</source>
        <translation>&amp;Unten:</translation>
    </message>
    <message>
        <source>Cropped Size:</source>
        <translation>Zugeschnittene Größe:</translation>
    </message>
    <message>
        <source>Source Size:</source>
        <translation>Quellgröße:</translation>
    </message>
    <message>
        <source>The crop margins leave %1 x %2 pixels of the %3 x %4 picture.
Make them smaller: at least %5 x %5 pixels must remain.</source>
        <translation>Die Zuschneideränder lassen vom %3 x %4 großen Bild nur %1 x %2 Pixel übrig.
Verkleinern Sie sie: Es müssen mindestens %5 x %5 Pixel bleiben.</translation>
    </message>
    <message>
        <source>Automatic (as the file says or its pictures show)</source>
        <translation>Automatisch (wie die Datei es angibt oder ihre Bilder zeigen)</translation>
    </message>
    <message>
        <source>Always</source>
        <translation>Immer</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>&amp;Deinterlace:</source>
        <translation>&amp;Deinterlacing:</translation>
    </message>
    <message>
        <source>Detect in each &amp;file</source>
        <translation>In jeder &amp;Datei erkennen</translation>
    </message>
    <message>
        <source>Find the black bars around the picture of each file</source>
        <translation>Die schwarzen Balken um das Bild jeder Datei finden</translation>
    </message>
    <message>
        <source>No black bars were found around the picture of: %1</source>
        <translation>Um das Bild dieser Dateien wurden keine schwarzen Balken gefunden: %1</translation>
    </message>
    <message>
        <source>The crop margins leave less than %1 x %1 pixels of the picture of: %2
Make them smaller.</source>
        <translation>Die Beschnittränder lassen weniger als %1 x %1 Pixel vom Bild dieser Dateien übrig: %2
Machen Sie sie kleiner.</translation>
    </message>
</context>
<context>
    <name>CInputPage4</name>
    <message>
        <source>&amp;Audio</source>
        <translation>&amp;Audio</translation>
    </message>
    <message>
        <source>&amp;Replace audio with external file</source>
        <translation>Audio durch externe Datei &amp;ersetzen</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>&amp;Information:</source>
        <translation>&amp;Informationen:</translation>
    </message>
    <message>
        <source>Audio S&amp;tream:</source>
        <translation>Audios&amp;tream:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>CInputPage5</name>
    <message>
        <source>&amp;Metadata</source>
        <translation>&amp;Metadaten</translation>
    </message>
    <message>
        <source>&amp;Write metadata to output file</source>
        <translation>Metadaten in die Ausgabedatei &amp;schreiben</translation>
    </message>
    <message>
        <source>R&amp;eset</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Titel:</translation>
    </message>
    <message>
        <source>Aut&amp;hor:</source>
        <translation>A&amp;utor:</translation>
    </message>
    <message>
        <source>Co&amp;pyright:</source>
        <translation>Co&amp;pyright:</translation>
    </message>
    <message>
        <source>Comme&amp;nt:</source>
        <translation>&amp;Kommentar:</translation>
    </message>
    <message>
        <source>Al&amp;bum:</source>
        <translation>Al&amp;bum:</translation>
    </message>
    <message>
        <source>&amp;Year:</source>
        <translation>&amp;Jahr:</translation>
    </message>
    <message>
        <source>T&amp;rack:</source>
        <translation>Titel&amp;nummer:</translation>
    </message>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>Bitte geben Sie höchstens %1 Zeichen ein.</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte geben Sie eine ganze Zahl ein.</translation>
    </message>
</context>
<context>
    <name>CInputSheet</name>
    <message>
        <source>Settings - %1</source>
        <translation>Einstellungen - %1</translation>
    </message>
    <message numerus="yes">
        <source>Settings - %n files</source>
        <translation>
            <numerusform>Einstellungen - %n Datei</numerusform>
            <numerusform>Einstellungen - %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>several values</source>
        <translation>mehrere Werte</translation>
    </message>
</context>
<context>
    <name>CListPlayerPage</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>CLoadingTreeCtrl</name>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen...</translation>
    </message>
</context>
<context>
    <name>CMaskEdit</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>CMediaInfo</name>
    <message>
        <source>File Size</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>Dateiformat</translation>
    </message>
    <message>
        <source>Time Length</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Bit Rate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>%1 kbps</source>
        <translation>%1 kbps</translation>
    </message>
    <message>
        <source>Stream #%1</source>
        <translation>Stream #%1</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Size(WxH)</source>
        <translation>Größe (BxH)</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>Abtastrate</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Stream #%1 Video</source>
        <translation>Stream #%1 Video</translation>
    </message>
    <message>
        <source>Stream #%1 Audio</source>
        <translation>Stream #%1 Audio</translation>
    </message>
    <message>
        <source>Stream #%1 Audio: %2</source>
        <translation>Stream #%1 Audio: %2</translation>
    </message>
    <message>
        <source>%1 channels</source>
        <translation>%1 Kanäle</translation>
    </message>
</context>
<context>
    <name>CNameIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>COptionsPage1</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Default file filter:</source>
        <translation>Standard-Dateifilter:</translation>
    </message>
    <message>
        <source>This filter will be applied to folder operations:
1. Drag and drop folder(s) from the file manager.
2. Convert folder(s) using the file manager&apos;s context menu.</source>
        <translation>Dieser Filter gilt für Ordneraktionen:
1. Ordner aus dem Dateimanager hierher ziehen.
2. Ordner über das Kontextmenü des Dateimanagers konvertieren.</translation>
    </message>
    <message>
        <source>File Manager Extension</source>
        <translation>Dateimanager-Erweiterung</translation>
    </message>
    <message>
        <source>Add &apos;Convert&apos; command to the context menu of Files, Dolphin and Nemo</source>
        <translation>Befehl „Konvertieren“ zum Kontextmenü von Files, Dolphin und Nemo hinzufügen</translation>
    </message>
    <message>
        <source>Use hardware encoding when available</source>
        <translation>Hardware-Kodierung verwenden, wenn verfügbar</translation>
    </message>
</context>
<context>
    <name>COptionsPage2</name>
    <message>
        <source>Conversion</source>
        <translation>Konvertierung</translation>
    </message>
    <message>
        <source>Several files</source>
        <translation>Mehrere Dateien</translation>
    </message>
    <message>
        <source>Convert &amp;up to</source>
        <translation>&amp;Bis zu</translation>
    </message>
    <message>
        <source>files at once</source>
        <translation>Dateien gleichzeitig konvertieren</translation>
    </message>
    <message>
        <source>Automatic (%1)</source>
        <translation>Automatisch (%1)</translation>
    </message>
    <message numerus="yes">
        <source>Automatic converts one file per processor at once (%n on this computer). Fewer files at once leave more of the computer free for other work.</source>
        <translation>
            <numerusform>Automatisch konvertiert eine Datei je Prozessor gleichzeitig (%n auf diesem Computer). Weniger Dateien gleichzeitig lassen mehr vom Computer für andere Arbeit frei.</numerusform>
            <numerusform>Automatisch konvertiert eine Datei je Prozessor gleichzeitig (%n auf diesem Computer). Weniger Dateien gleichzeitig lassen mehr vom Computer für andere Arbeit frei.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>COptionsSheet</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
</context>
<context>
    <name>COutputPage1</name>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Output File:</source>
        <translation>Ausgabedatei:</translation>
    </message>
    <message>
        <source>Information:</source>
        <translation>Informationen:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
</context>
<context>
    <name>COverwriteDlg</name>
    <message>
        <source>Confirm File Overwrite</source>
        <translation>Überschreiben bestätigen</translation>
    </message>
    <message>
        <source>This folder already contains the file</source>
        <translation>Dieser Ordner enthält bereits die Datei</translation>
    </message>
    <message>
        <source>Would you like to replace the existing file?</source>
        <translation>Möchten Sie die vorhandene Datei ersetzen?</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Ja, &amp;alle</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>No &amp;to All</source>
        <translation>N&amp;ein, keine</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CPlaceholderPage</name>
    <message>
        <source>Input Settings</source>
        <translation>Eingabeeinstellungen</translation>
    </message>
    <message>
        <source>Add files you want to convert and set conversion options</source>
        <translation>Fügen Sie die zu konvertierenden Dateien hinzu und legen Sie die Konvertierungsoptionen fest</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Weiter &gt;</translation>
    </message>
    <message>
        <source>Output Settings</source>
        <translation>Ausgabeeinstellungen</translation>
    </message>
    <message>
        <source>Select output folder and set output format</source>
        <translation>Wählen Sie den Ausgabeordner und legen Sie das Ausgabeformat fest</translation>
    </message>
    <message>
        <source>&amp;Convert</source>
        <translation>&amp;Konvertieren</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Konvertierung</translation>
    </message>
    <message>
        <source>Converting files, please wait...</source>
        <translation>Dateien werden konvertiert, bitte warten...</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Konvertiert</translation>
    </message>
    <message>
        <source>You may rename output files</source>
        <translation>Sie können die Ausgabedateien umbenennen</translation>
    </message>
    <message>
        <source>&amp;Restart</source>
        <translation>&amp;Neu beginnen</translation>
    </message>
    <message>
        <source>This step is not available yet</source>
        <translation>Dieser Schritt ist noch nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>CPlayerWnd</name>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be played: the player engine (%2) is not loaded.</source>
        <translation>„%1“ kann nicht abgespielt werden: Die Player-Engine (%2) ist nicht geladen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be played: the file no longer exists.</source>
        <translation>„%1“ kann nicht abgespielt werden: Die Datei ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be played: it holds no audio or video the player can read.</source>
        <translation>„%1“ kann nicht abgespielt werden: Die Datei enthält kein Audio oder Video, das der Player lesen kann.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be played: the player could not open a video or audio output on this computer.</source>
        <translation>„%1“ kann nicht abgespielt werden: Der Player konnte auf diesem Computer keine Video- oder Audioausgabe öffnen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be played: %2.</source>
        <translation>„%1“ kann nicht abgespielt werden: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; plays without sound: no audio output could be opened on this computer (no sound device or sound server was found).</source>
        <translation>„%1“ wird ohne Ton abgespielt: Auf diesem Computer konnte keine Audioausgabe geöffnet werden (es wurde kein Audiogerät und kein Soundserver gefunden).</translation>
    </message>
</context>
<context>
    <name>CPreset</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>%1, Size=%2, Frame Rate=%3, Bit Rate=%4</source>
        <translation>%1, Größe=%2, Bildrate=%3, Bitrate=%4</translation>
    </message>
    <message>
        <source>%1, Channels=%2, Sample Rate=%3, Bit Rate=%4</source>
        <translation>%1, Kanäle=%2, Abtastrate=%3, Bitrate=%4</translation>
    </message>
    <message>
        <source>; Video: </source>
        <translation>; Video: </translation>
    </message>
    <message>
        <source>; Audio: </source>
        <translation>; Audio: </translation>
    </message>
    <message>
        <source>copied (no re-encoding)</source>
        <translation>kopiert (ohne Neukodierung)</translation>
    </message>
</context>
<context>
    <name>CPresetDlg</name>
    <message>
        <source>Preset Settings</source>
        <translation>Voreinstellung bearbeiten</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Please enter a name for the preset.</source>
        <translation>Bitte geben Sie einen Namen für die Voreinstellung ein.</translation>
    </message>
</context>
<context>
    <name>CPresetParamsPanel</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Disable Video</source>
        <translation>Video deaktivieren</translation>
    </message>
    <message>
        <source>Disable Audio</source>
        <translation>Audio deaktivieren</translation>
    </message>
    <message>
        <source>Keep HDR</source>
        <translation>HDR behalten</translation>
    </message>
    <message>
        <source>When checked, HDR video stays HDR; when not, it is converted to standard dynamic range for any screen</source>
        <translation>Wenn aktiviert, bleibt HDR-Video HDR; sonst wird es für jeden Bildschirm in normalen Dynamikumfang umgewandelt</translation>
    </message>
    <message>
        <source>The frame rate can be at most %1 fps.</source>
        <translation>Die Bildrate darf höchstens %1 fps betragen.</translation>
    </message>
    <message>
        <source>The bit rate can be at most %1 kbps.</source>
        <translation>Die Bitrate darf höchstens %1 kbps betragen.</translation>
    </message>
    <message>
        <source>The width and the height can be at most %1 pixels.</source>
        <translation>Breite und Höhe dürfen höchstens %1 Pixel betragen.</translation>
    </message>
    <message>
        <source>Video Format:</source>
        <translation>Videoformat:</translation>
    </message>
    <message>
        <source>Format/Codec:</source>
        <translation>Format/Codec:</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Bit Rate(kbps):</source>
        <translation>Bitrate (kbps):</translation>
    </message>
    <message>
        <source>Size(WxH):</source>
        <translation>Größe (BxH):</translation>
    </message>
    <message>
        <source>Audio Format:</source>
        <translation>Audioformat:</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>Abtastrate:</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <source>Set Video Bit Rate (kbps)
- Higher bitrate = Higher quality &amp;&amp; larger file
- Lower bit rate = Lower quality &amp;&amp; smaller file</source>
        <translation>Video-Bitrate festlegen (kbps)
- Höhere Bitrate = Höhere Qualität &amp;&amp; größere Datei
- Niedrigere Bitrate = Geringere Qualität &amp;&amp; kleinere Datei</translation>
    </message>
    <message>
        <source>Select Video Format or Codec</source>
        <translation>Videoformat oder Codec wählen</translation>
    </message>
    <message>
        <source>Set Video Frame Rate (fps)</source>
        <translation>Video-Bildrate festlegen (fps)</translation>
    </message>
    <message>
        <source>Set Video Scale Size (Width x Height)</source>
        <translation>Videogröße festlegen (Breite x Höhe)</translation>
    </message>
    <message>
        <source>When checked, the output file will not contain video</source>
        <translation>Wenn aktiviert, enthält die Ausgabedatei kein Video</translation>
    </message>
    <message>
        <source>Select Audio Format or Codec</source>
        <translation>Audioformat oder Codec wählen</translation>
    </message>
    <message>
        <source>Set Audio Sample Rate (Hz)</source>
        <translation>Audio-Abtastrate festlegen (Hz)</translation>
    </message>
    <message>
        <source>Set Audio Bit Rate (kbps)
- Higher bit rate = Higher quality &amp;&amp; larger file
- Lower bit rate = Lower quality &amp;&amp; smaller file</source>
        <translation>Audio-Bitrate festlegen (kbps)
- Höhere Bitrate = Höhere Qualität &amp;&amp; größere Datei
- Niedrigere Bitrate = Geringere Qualität &amp;&amp; kleinere Datei</translation>
    </message>
    <message>
        <source>Set Audio Channels</source>
        <translation>Audiokanäle festlegen</translation>
    </message>
    <message>
        <source>When checked, the output file will not contain audio</source>
        <translation>Wenn aktiviert, enthält die Ausgabedatei kein Audio</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Schneller</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>Ausgewogen</translation>
    </message>
    <message>
        <source>Smaller files</source>
        <translation>Kleinere Dateien</translation>
    </message>
    <message>
        <source>Always convert</source>
        <translation>Immer umwandeln</translation>
    </message>
    <message>
        <source>Effort:</source>
        <translation>Aufwand:</translation>
    </message>
    <message>
        <source>Faster: shorter conversions, larger files at the same quality
Smaller files: smaller files at the same quality, conversions take several times longer</source>
        <translation>Schneller: kürzere Konvertierungen, größere Dateien bei gleicher Qualität
Kleinere Dateien: kleinere Dateien bei gleicher Qualität, Konvertierungen dauern ein Mehrfaches</translation>
    </message>
    <message>
        <source>When checked, every stream is converted; when not, a video or audio stream that would come out the same is copied as it is, much faster and without loss</source>
        <translation>Wenn aktiviert, wird jeder Datenstrom umgewandelt; sonst wird ein Video- oder Audiostrom, der gleich herauskäme, unverändert kopiert, viel schneller und ohne Verlust</translation>
    </message>
</context>
<context>
    <name>CPresetsPage</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add New Preset</source>
        <translation>Neue Voreinstellung hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete Selected Preset(s)</source>
        <translation>Ausgewählte Voreinstellung(en) löschen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Edit Selected Preset</source>
        <translation>Ausgewählte Voreinstellung bearbeiten</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Set as Default</source>
        <translation>Als Standard festlegen</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Add to or Remove from Favorites</source>
        <translation>Zu Favoriten hinzufügen oder daraus entfernen</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Load Default Presets</source>
        <translation>Standard-Voreinstellungen laden</translation>
    </message>
    <message>
        <source>Formats:</source>
        <translation>Formate:</translation>
    </message>
    <message>
        <source>Presets:</source>
        <translation>Voreinstellungen:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Format: %1
Video: %2
Audio: %3</source>
        <translation>Format: %1
Video: %2
Audio: %3</translation>
    </message>
    <message>
        <source>New Preset</source>
        <translation>Neue Voreinstellung</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Save the Selected Presets, or All of This Group, to a File</source>
        <translation>Die ausgewählten Voreinstellungen oder alle dieser Gruppe in einer Datei speichern</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <source>Add the Presets of a File</source>
        <translation>Die Voreinstellungen einer Datei hinzufügen</translation>
    </message>
    <message>
        <source>Preset files (*.xml);;All files (*)</source>
        <translation>Voreinstellungsdateien (*.xml);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export Presets</source>
        <translation>Voreinstellungen exportieren</translation>
    </message>
    <message>
        <source>Import Presets</source>
        <translation>Voreinstellungen importieren</translation>
    </message>
    <message>
        <source>Replace the preset &quot;%1&quot;?</source>
        <translation>Die Voreinstellung „%1“ ersetzen?</translation>
    </message>
    <message>
        <source>There are no presets to export.</source>
        <translation>Es gibt keine Voreinstellungen zum Exportieren.</translation>
    </message>
    <message>
        <source>The presets could not be written to &quot;%1&quot;.</source>
        <translation>Die Voreinstellungen konnten nicht in „%1“ geschrieben werden.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n preset(s) to &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Voreinstellung nach „%1“ exportiert.</numerusform>
            <numerusform>%n Voreinstellungen nach „%1“ exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is damaged or is not a preset file of this program. Nothing was imported.</source>
        <translation>„%1“ ist beschädigt oder keine Voreinstellungsdatei dieses Programms. Es wurde nichts importiert.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n preset(s): %1 added, %2 replaced.</source>
        <translation>
            <numerusform>%n Voreinstellung importiert: %1 hinzugefügt, %2 ersetzt.</numerusform>
            <numerusform>%n Voreinstellungen importiert: %1 hinzugefügt, %2 ersetzt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Kept, a preset of the same name is there:</source>
        <translation>Beibehalten, eine Voreinstellung gleichen Namens ist vorhanden:</translation>
    </message>
    <message>
        <source>Not imported, their formats are in another group (import the file on that group&apos;s page):</source>
        <translation>Nicht importiert, ihre Formate gehören zu einer anderen Gruppe (importieren Sie die Datei auf der Seite dieser Gruppe):</translation>
    </message>
    <message>
        <source>Not imported, this version cannot use them:</source>
        <translation>Nicht importiert, diese Version kann sie nicht verwenden:</translation>
    </message>
</context>
<context>
    <name>CPresetsSheet</name>
    <message>
        <source>Presets</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Alle zurücksetzen</translation>
    </message>
    <message>
        <source>Reload the factory presets of every format? Your own presets will be lost.</source>
        <translation>Die Werksvoreinstellungen aller Formate neu laden? Ihre eigenen Voreinstellungen gehen dabei verloren.</translation>
    </message>
</context>
<context>
    <name>CPropertySheetEx2</name>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Weiter &gt;</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertig stellen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CScreenSaverSwitch</name>
    <message>
        <source>Playing a video</source>
        <translation>Ein Video wird abgespielt</translation>
    </message>
</context>
<context>
    <name>CShellTreeCtrl</name>
    <message>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Dateisystem</translation>
    </message>
</context>
<context>
    <name>CShutdownDlg</name>
    <message>
        <source>Shutdown the computer</source>
        <translation>Computer herunterfahren</translation>
    </message>
    <message>
        <source>Shut Down &amp;Now</source>
        <translation>&amp;Jetzt herunterfahren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n Sekunde</numerusform>
            <numerusform>%n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>The conversion has ended. The computer will shut down in %1.</source>
        <translation>Die Konvertierung ist beendet. Der Computer wird in %1 heruntergefahren.</translation>
    </message>
</context>
<context>
    <name>CWizardApp</name>
    <message>
        <source>Video Files (%1)|%1|Flash Videos (*.flv)|*.flv|All Files (*.*)|*.*||</source>
        <translation>Videodateien (%1)|%1|Flash-Videos (*.flv)|*.flv|Alle Dateien (*.*)|*.*||</translation>
    </message>
</context>
<context>
    <name>FileName</name>
    <message>
        <source>A file name cannot be empty.</source>
        <translation>Ein Dateiname darf nicht leer sein.</translation>
    </message>
    <message>
        <source>&quot;.&quot; and &quot;..&quot; are not file names.</source>
        <translation>„.“ und „..“ sind keine Dateinamen.</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;/&quot;.</source>
        <translation>Ein Dateiname darf kein „/“ enthalten.</translation>
    </message>
    <message>
        <source>A file name on this drive cannot contain any of the following characters:
\ / : * ? &quot; &lt; &gt; |</source>
        <translation>Ein Dateiname auf diesem Laufwerk darf keines der folgenden Zeichen enthalten:
\ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>A file name on this drive cannot end with a dot or a space.</source>
        <translation>Ein Dateiname auf diesem Laufwerk darf nicht mit einem Punkt oder Leerzeichen enden.</translation>
    </message>
    <message>
        <source>This name is reserved for a device and cannot be a file name on this drive.</source>
        <translation>Dieser Name ist für ein Gerät reserviert und kann auf diesem Laufwerk kein Dateiname sein.</translation>
    </message>
</context>
<context>
    <name>FileRename</name>
    <message>
        <source>Cannot rename &apos;%1&apos; to &apos;%2&apos;.
%3</source>
        <translation>„%1“ kann nicht in „%2“ umbenannt werden.
%3</translation>
    </message>
    <message>
        <source>A file named &apos;%1&apos; already exists in this folder.</source>
        <translation>In diesem Ordner gibt es bereits eine Datei namens „%1“.</translation>
    </message>
</context>
<context>
    <name>FormatGroup</name>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>Flash</source>
        <translation>Flash</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Audios</source>
        <translation>Audio</translation>
    </message>
</context>
<context>
    <name>LeftOut</name>
    <message>
        <source>chapters</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <source>subtitles</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>DVD and Blu-ray subtitles</source>
        <translation>DVD- und Blu-ray-Untertitel</translation>
    </message>
    <message>
        <source>recording date</source>
        <translation>Aufnahmedatum</translation>
    </message>
    <message>
        <source>recording place and camera</source>
        <translation>Aufnahmeort und Kamera</translation>
    </message>
    <message>
        <source>Not kept in this format: %1</source>
        <translation>In diesem Format nicht erhalten: %1</translation>
    </message>
</context>
<context>
    <name>NameTemplate</name>
    <message>
        <source>The file name template gives no file name for &quot;%1&quot;.</source>
        <translation>Die Dateinamenvorlage ergibt keinen Dateinamen für „%1“.</translation>
    </message>
    <message>
        <source>The file name template gives two files the same name &quot;%1&quot;: add a field such as {name} or {n}.</source>
        <translation>Die Dateinamenvorlage gibt zwei Dateien denselben Namen „%1“: Fügen Sie ein Feld wie {name} oder {n} hinzu.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>A file or folder of that name exists already.</source>
        <translation>Eine Datei oder ein Ordner dieses Namens ist bereits vorhanden.</translation>
    </message>
    <message>
        <source>The folder that would hold it no longer exists.</source>
        <translation>Der Ordner, der sie aufnehmen sollte, ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>The folder cannot be moved to another volume.</source>
        <translation>Der Ordner kann nicht auf ein anderes Laufwerk verschoben werden.</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>These presets cannot be read by this version of %1. They are kept in the preset store as they are, but cannot be used:</source>
        <translation>Diese Voreinstellungen kann diese Version von %1 nicht lesen. Sie bleiben unverändert gespeichert, können aber nicht verwendet werden:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm File Replace</source>
        <translation>Ersetzen bestätigen</translation>
    </message>
    <message>
        <source>The destination already contains a file named &apos;%1&apos;.
Do you want to replace it?</source>
        <translation>Am Ziel ist bereits eine Datei namens „%1“ vorhanden.
Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>&amp;Überspringen</translation>
    </message>
    <message>
        <source>Replace &amp;All</source>
        <translation>&amp;Alle ersetzen</translation>
    </message>
    <message>
        <source>S&amp;kip All</source>
        <translation>Alle übe&amp;rspringen</translation>
    </message>
    <message>
        <source>Copying files...</source>
        <translation>Dateien werden kopiert...</translation>
    </message>
    <message>
        <source>Moving files...</source>
        <translation>Dateien werden verschoben...</translation>
    </message>
    <message>
        <source>Copying &apos;%1&apos;...</source>
        <translation>„%1“ wird kopiert...</translation>
    </message>
    <message>
        <source>Moving &apos;%1&apos;...</source>
        <translation>„%1“ wird verschoben...</translation>
    </message>
    <message>
        <source>&apos;%1&apos; was copied but could not be removed.</source>
        <translation>„%1“ wurde kopiert, konnte aber nicht entfernt werden.</translation>
    </message>
</context>
<context>
    <name>ResultText</name>
    <message>
        <source>Cut at %1 KB</source>
        <translation>Bei %1 KB gekürzt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Skipped: kept the existing file</source>
        <translation>Übersprungen: vorhandene Datei beibehalten</translation>
    </message>
    <message>
        <source>Not converted</source>
        <translation>Nicht konvertiert</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>SizePlan</name>
    <message>
        <source>No size prediction: this preset keeps a quality, not a bit rate</source>
        <translation>Keine Größenschätzung: Diese Voreinstellung hält eine Qualität, keine Bitrate</translation>
    </message>
    <message numerus="yes">
        <source>About %1 for %n file(s)</source>
        <translation>
            <numerusform>Etwa %1 für %n Datei</numerusform>
            <numerusform>Etwa %1 für %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>About %1 for %2 of %3 files (no prediction for the others)</source>
        <translation>Etwa %1 für %2 von %3 Dateien (keine Schätzung für die übrigen)</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>scaled to %1x%2, audio at %3 kbit/s to fit %4</source>
        <translation>auf %1x%2 verkleinert, Ton mit %3 kbit/s, um in %4 zu passen</translation>
    </message>
    <message>
        <source>scaled to %1x%2 to fit %3</source>
        <translation>auf %1x%2 verkleinert, um in %3 zu passen</translation>
    </message>
    <message>
        <source>audio at %1 kbit/s to fit %2</source>
        <translation>Ton mit %1 kbit/s, um in %2 zu passen</translation>
    </message>
    <message numerus="yes">
        <source>; %n file(s) scaled down to fit the size limit</source>
        <translation>
            <numerusform>; %n Datei verkleinert, um in die Größengrenze zu passen</numerusform>
            <numerusform>; %n Dateien verkleinert, um in die Größengrenze zu passen</numerusform>
        </translation>
    </message>
    <message>
        <source>No size prediction: the files do not state their length</source>
        <translation>Keine Größenschätzung: Die Dateien geben ihre Länge nicht an</translation>
    </message>
</context>
<context>
    <name>ValueText</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
</context>
</TS>
