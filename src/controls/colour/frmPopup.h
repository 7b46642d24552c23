#pragma once
// The "More Colors" dialog: a honeycomb, a text box for a colour typed as three hex
// pairs, a "Custom" button for the standard colour dialog, and swatches of the new and
// the current colour. Ok and Cancel write the drop-down answer (modMain::DropdownResult).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace TnColorCombo {

class ColorHexagon;

class frmPopup : public QDialog {
    Q_OBJECT

public:
    explicit frmPopup(QWidget* parent = nullptr);

    int CurrentColor() const { return m_currentColor; }
    void setCurrentColor(int value);
    QString MoreColorsText() const;
    void setMoreColorsText(const QString& value);
    int Color() const;
    void setColor(int value);
    bool AllowAutomatic() const { return m_allowAutomatic; }
    void setAllowAutomatic(bool value) { m_allowAutomatic = value; }
    int AutoColor() const { return m_autoColor; }
    void setAutoColor(int value) { m_autoColor = value; }
    QString AutomaticText() const { return m_automaticText; }
    void setAutomaticText(const QString& value) { m_automaticText = value; }
    bool IsAutomatic() const;
    void setIsAutomatic(bool value);

    // Takes the text box's text as the dialog's colour, or falls back to the automatic
    // state (black when that is not allowed).
    void ParseHexText();

    ColorHexagon* ColorHexagon1() const { return m_hexagon; }
    QLineEdit* txtColor() const { return m_txtColor; }
    QPushButton* cmdCustom() const { return m_cmdCustom; }
    QPushButton* cmdButton(int index) const { return index == 0 ? m_ok : m_cancel; }
    // Background OLE colours of the two swatches.
    int NewSwatch() const { return m_newSwatch; }
    int CurrentSwatch() const { return m_currentSwatch; }
    QWidget* picNew() const { return m_picNew; }
    QWidget* picCurrent() const { return m_picCurrent; }

public slots:
    void reject() override; // Escape is the Cancel button

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupColorBox();
    void cmdButton_Click(int index);
    void cmdCustom_Click();
    void setSwatch(QWidget* swatch, int& store, int ole);

    ColorHexagon* m_hexagon = nullptr;
    QLineEdit* m_txtColor = nullptr;
    QPushButton* m_cmdCustom = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_picColorBack = nullptr;
    QWidget* m_picNew = nullptr;
    QWidget* m_picCurrent = nullptr;
    int m_newSwatch = 0x0080FFFF;
    int m_currentSwatch = 0x000080FF;
    int m_currentColor = 0;
    bool m_allowAutomatic = true;
    int m_autoColor = 0;
    QString m_automaticText;
};

} // namespace TnColorCombo
