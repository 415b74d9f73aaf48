#pragma once
// CSizeComboBox: a frame size typed as two numbers (width "x" height) or chosen from the
// list ("640 x 480", "Auto"). The combo's own edit field is hidden behind the two number
// fields; its text always holds the pair as "%d x %d". 0 shows as "Auto".
#include <QComboBox>

class QLabel;
class QLineEdit;

class CSizeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CSizeComboBox(QWidget* parent = nullptr);

    void SetSize(int width, int height);
    // Unsigned decimal numbers; anything else (such as "Auto") reads 0.
    void GetSize(int& width, int& height) const;
    // Data exchange of a width/height pair with the combo's text.
    void ExchangeSize(bool saveAndValidate, int& width, int& height);
    // Both fields refuse numbers above maxSide, showing message beside the field.
    void SetLimit(int maxSide, const QString& message);

    QLineEdit* GetWidthField() const { return m_widthField; }
    QLineEdit* GetHeightField() const { return m_heightField; }

signals:
    // The user typed in a number field (posted, as the combo box's CBN_EDITCHANGE).
    void EditChange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutFields();
    void OnFieldEdited();
    void OnListChoice(int index);

    QLineEdit* m_widthField = nullptr;
    QLineEdit* m_heightField = nullptr;
    QLabel* m_separator = nullptr;
    bool m_settingSize = false; // SetSize writes the fields: no change reports
};
