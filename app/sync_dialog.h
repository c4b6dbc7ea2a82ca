// Archivo → "Sincronizar...": the CardDAV account of the working folder (carddav.dat). Asks for the
// address book's URL, the user, the password (hidden) and, for a server whose certificate a private
// authority signed, that authority's file. Probar asks the server and shows its answer in words;
// Guardar writes the account (mode 600) and closes; Cancelar (Escape) leaves the file as it was.
#pragma once
#include <QDialog>

#include "sync/carddav_account.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rt {

class SyncDialog : public QDialog {
    Q_OBJECT
public:
    // Starts from the account already in the working folder, when there is one the sync could read.
    explicit SyncDialog(QWidget* parent = nullptr);

    QLineEdit* urlEdit() const { return url_; }
    QLineEdit* userEdit() const { return user_; }
    QLineEdit* passwordEdit() const { return password_; }
    QLineEdit* authorityEdit() const { return authority_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* saveButton() const { return save_; }
    // The server's last answer, or why the account could not be saved.
    QLabel* answerLabel() const { return answer_; }

private:
    sync::DavAccount typed() const;
    // The URL is the one thing the account cannot be without: false (and said) when it is blank.
    bool urlGiven();
    void runTest();
    void runSave();
    void browse();
    void say(const QString& text);

    QLineEdit* url_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* authority_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* answer_ = nullptr;
};

}  // namespace rt
