/*
 * Refuses input whose leading number exceeds a maximum and accepts other text, then explains a
 * refusal with a tooltip under the edit.
 */
#include "controls/number_limit_validator.h"

#include <cctype>
#include <cstdlib>

#include <QLineEdit>
#include <QToolTip>

CNumberLimitValidator::CNumberLimitValidator(double maximum, QObject* parent)
    : QValidator(parent), m_maximum(maximum)
{}

bool CNumberLimitValidator::LeadingNumber(const QString& text, double& number)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    // only plain decimal numbers: no hexadecimal, infinity or exponent tricks
    if (bytes.isEmpty() || !(std::isdigit(static_cast<unsigned char>(begin[0])) ||
                             begin[0] == '.' || begin[0] == '-' || begin[0] == '+'))
        return false;
    QByteArray plain;
    // Copying stops at the first other character: "12.5 kbit" reads as 12.5 and "1e9" as 1. A lone
    // "-" passes the checks but strtod converts nothing, so the result is false.
    for (char c : bytes) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+'))
            break;
        plain.append(c);
    }
    char* end = nullptr;
    number = std::strtod(plain.constData(), &end);
    return end != plain.constData();
}

QValidator::State CNumberLimitValidator::validate(QString& input, int&) const
{
    double number = 0;
    // With a maximum of 320, "320" and "abc" pass while "321" and "321 x" are refused.
    if (LeadingNumber(input, number) && number > m_maximum)
        return Invalid;
    return Acceptable;
}

CNumberLimitValidator* CNumberLimitValidator::Install(QLineEdit* edit, double maximum,
                                                      const QString& message)
{
    auto* validator = new CNumberLimitValidator(maximum, edit);
    // The edit does not take ownership of a validator; being its child is what gets this one
    // deleted.
    edit->setValidator(validator);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, message] {
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), message, edit);
    });
    return validator;
}
