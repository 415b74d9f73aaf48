<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CBatchNotifier</name>
    <message numerus="yes">
        <source>%n file(s) converted</source>
        <translation>
            <numerusform>%n file converted</numerusform>
            <numerusform>%n files converted</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CCliConverter</name>
    <message numerus="yes">
        <source>, %n file(s) without a video stream left out</source>
        <translation>
            <numerusform>, %n file without a video stream left out</numerusform>
            <numerusform>, %n files without a video stream left out</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CConvertStep1</name>
    <message numerus="yes">
        <source>%n file(s) could not be added:</source>
        <translation>
            <numerusform>%n file could not be added:</numerusform>
            <numerusform>%n files could not be added:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) did not match the filter %1.</source>
        <translation>
            <numerusform>%n file did not match the filter %1.</numerusform>
            <numerusform>%n files did not match the filter %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were already in the list.</source>
        <translation>
            <numerusform>%n file was already in the list.</numerusform>
            <numerusform>%n files were already in the list.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CConvertStep2</name>
    <message numerus="yes">
        <source>Copied the commands for %n file(s)</source>
        <translation>
            <numerusform>Copied the commands for %n file</numerusform>
            <numerusform>Copied the commands for %n files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CConvertStep4</name>
    <message numerus="yes">
        <source>these %n file(s)</source>
        <translation>
            <numerusform>this %n file</numerusform>
            <numerusform>these %n files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CConvertWizard</name>
    <message numerus="yes">
        <source>Close %1? The list of %n file(s) will be lost.</source>
        <translation>
            <numerusform>Close %1? The list of %n file will be lost.</numerusform>
            <numerusform>Close %1? The list of %n files will be lost.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restore the %n file(s) from last time?</source>
        <translation>
            <numerusform>Restore the %n file from last time?</numerusform>
            <numerusform>Restore the %n files from last time?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them were converted already and will not be converted again.</source>
        <translation>
            <numerusform>%n of them was converted already and will not be converted again.</numerusform>
            <numerusform>%n of them were converted already and will not be converted again.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CFolderPropertiesDlg</name>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folder(s)</source>
        <translation>
            <numerusform>%Ln folder</numerusform>
            <numerusform>%Ln folders</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CInputSheet</name>
    <message numerus="yes">
        <source>Settings - %n files</source>
        <translation>
            <numerusform>Settings - %n file</numerusform>
            <numerusform>Settings - %n files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>COptionsPage2</name>
    <message numerus="yes">
        <source>Automatic converts one file per processor at once (%n on this computer). Fewer files at once leave more of the computer free for other work.</source>
        <translation>
            <numerusform>Automatic converts one file per processor at once (%n on this computer). Fewer files at once leave more of the computer free for other work.</numerusform>
            <numerusform>Automatic converts one file per processor at once (%n on this computer). Fewer files at once leave more of the computer free for other work.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CPresetsPage</name>
    <message numerus="yes">
        <source>Exported %n preset(s) to &quot;%1&quot;.</source>
        <translation>
            <numerusform>Exported %n preset to &quot;%1&quot;.</numerusform>
            <numerusform>Exported %n presets to &quot;%1&quot;.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n preset(s): %1 added, %2 replaced.</source>
        <translation>
            <numerusform>Imported %n preset: %1 added, %2 replaced.</numerusform>
            <numerusform>Imported %n presets: %1 added, %2 replaced.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CShutdownDlg</name>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SizePlan</name>
    <message numerus="yes">
        <source>About %1 for %n file(s)</source>
        <translation>
            <numerusform>About %1 for %n file</numerusform>
            <numerusform>About %1 for %n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %n file(s) scaled down to fit the size limit</source>
        <translation>
            <numerusform>; %n file scaled down to fit the size limit</numerusform>
            <numerusform>; %n files scaled down to fit the size limit</numerusform>
        </translation>
    </message>
</context>
</TS>
