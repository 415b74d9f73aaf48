#pragma once
// Output name templates: "{name}-{preset}" and the like, expanded per row into the base
// name of an output file (the format's extension follows). Pure functions: the run's naming
// (core/output_names.h) gathers the fields of each row and calls these.
#include <QString>

// The template that names every output after its input, as before templates existed.
QString GetDefaultNameTemplate();

// What one row's fields stand for. Texts are taken as they are and made safe on expansion.
struct NAMEFIELDS
{
    QString name;   // the input's base name
    QString ext;    // the input's extension, without the dot
    QString format; // the output format's name
    QString preset; // the preset's name
    int width = 0;  // the output picture size (0 when there is no picture)
    int height = 0;
    QString date;   // YYYY-MM-DD, or empty when nothing gave one
    int row = 1;    // 1-based
    int rows = 1;   // the number of rows: {n} is padded to its digits
    QString folder; // the name of the input's folder
};

// Checks the template alone: every "{...}" is a known field, every "{" is closed, and no
// character would leave the output folder or cut the name ("/", NUL). Empty error when it
// is fine, else a whole sentence for the user.
QString CheckNameTemplate(const QString& nameTemplate);

// The base name the template gives for fields; empty when the template is refused or the
// result cannot be a file name in the output folder (empty, or dots only).
QString ExpandNameTemplate(const QString& nameTemplate, const NAMEFIELDS& fields);

// The YYYY-MM-DD of a date tag ("2024-05-01", "2024-05-01T10:00:00Z", "2024-05-01 10:00"),
// checked as a real calendar date; empty for anything else, which never reaches a name.
QString DateFromTag(const QString& tag);
