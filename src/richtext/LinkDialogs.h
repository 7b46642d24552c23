#pragma once
// The link dialogs of the memo editors: five that add a link over the selection (a
// hyperlink, a mail link, a button link, a download button and an image link), one that
// changes or deletes a link field and one that changes a picture's address. Each is
// modal over the editor's form; its effect is the changed editor content.

#include <QDialog>
#include <QPointer>

class CHtml;
class QLabel;
class QPushButton;
class RichTextEdit;

namespace richtext {

class HtmlLinkDialog : public QDialog {
    Q_OBJECT
public:
    // The seven forms; New* add a link for the command word of the same kind.
    enum Form { NewLink, NewEmail, NewButLink, NewButDL, NewImageLink, Edit, EditImage };

    // Filled as the form opens on tx (for Edit the field, for EditImage the picture number);
    // throws when there is no editor.
    HtmlLinkDialog(Form form, RichTextEdit* tx, int number, QWidget* owner);

    QString firstText() const;
    void setFirstText(const QString& text);
    QString secondText() const;
    void setSecondText(const QString& text);
    QWidget* firstBox() const { return m_first; }
    QWidget* secondBox() const { return m_second; }
    QPushButton* confirmButton() const { return cmdClose; }
    QPushButton* deleteButton() const { return cmdDelete; }
    QPushButton* cancelButton() const { return cmdCancel; }

    // The command word of a New* form.
    static QString Word(Form form);

private:
    // The editor; error 91 once it is gone.
    RichTextEdit* tx() const;
    void fill();
    void confirm();
    void confirmStep();
    void remove();
    void cancel();

    Form m_form;
    QPointer<RichTextEdit> m_tx;
    int m_number;
    QString m_endTag;
    QString m_startTag;
    QWidget* m_first = nullptr;
    QWidget* m_second = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// Opens a form modally over the editor's form.
void ShowLinkForm(HtmlLinkDialog::Form form, RichTextEdit* tx, int number = 0);

// The picture address of image `number` (from 1) of the editor, and setting it.
QString PictureSource(RichTextEdit* tx, int number);
void SetPictureSource(RichTextEdit* tx, int number, const QString& source);

// Registers the new-link words and the link and picture dialogs with the editor commands.
void RegisterLinkDialogs();

} // namespace richtext
