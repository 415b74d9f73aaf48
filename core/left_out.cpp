/*
 * Builds the note on what an output format drops, by setting the container's abilities against the
 * subtitle kinds the inputs have. The losses are gathered as translated words and joined into one
 * sentence; with no loss the result is an empty string.
 */
#include "core/left_out.h"

#include <QCoreApplication>
#include <QStringList>

#include "engines/common/container_keeps.h"

QString LeftOutNote(const QString& muxer, bool audioOnly, const INPUTSUBTITLES& subtitles)
{
    const vexocommon::ContainerKeeps keeps = vexocommon::WhatContainerKeeps(muxer.toStdString());
    QStringList items;
    if (!keeps.chapters)
        items << QCoreApplication::translate("LeftOut", "chapters");
    if (!audioOnly) {
        const bool textLost = subtitles.text && !keeps.textSubtitles;
        const bool picturesLost = subtitles.pictures && !keeps.pictureSubtitles;
        // One entry at most for subtitles: when both kinds are lost, the general word "subtitles"
        // covers the pictures too, and the narrower wording is used only if text survives or there
        // is none.
        if (textLost)
            items << QCoreApplication::translate("LeftOut", "subtitles");
        else if (picturesLost)
            items << QCoreApplication::translate("LeftOut", "DVD and Blu-ray subtitles");
        if (!keeps.creationTime)
            items << QCoreApplication::translate("LeftOut", "recording date");
        if (!keeps.placeAndCamera)
            items << QCoreApplication::translate("LeftOut", "recording place and camera");
    }
    if (items.isEmpty())
        return QString();
    return QCoreApplication::translate("LeftOut", "Not kept in this format: %1")
        .arg(items.join(QLatin1String(", ")));
}
