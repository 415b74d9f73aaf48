#pragma once
// CNumberLimitValidator: lets a box take any text (a text that is not a number reads as
// "Auto" to its owner) except a number above the limit, which the box refuses outright: the
// encoder would refuse it later with a less clear message. RefuseWithMessage shows why a
// keystroke or a paste was refused, beside the box.
#include <QString>
#include <QValidator>

class QLineEdit;

class CNumberLimitValidator : public QValidator
{
    Q_OBJECT
public:
    CNumberLimitValidator(double maximum, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;

    // The number a text starts with, read in the C locale; false when it starts with none.
    static bool LeadingNumber(const QString& text, double& number);

    // Installs the validator on the edit and shows message beside it whenever the edit
    // refuses input.
    static CNumberLimitValidator* Install(QLineEdit* edit, double maximum, const QString& message);

private:
    double m_maximum;
};
