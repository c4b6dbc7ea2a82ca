// Keeps the account dialog: its fields, the test against the server and the save of carddav.dat.
#include "app/sync_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/contact_runtime.h"
#include "platform/cp1252.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/text/str_bridge.h"
#include "sync/sync_run.h"
#include "sync/sync_texts.h"

namespace rt {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
std::string ToUtf8(const QString& text) { return text.toStdString(); }

// A label whose mnemonic moves to its field, named for a screen reader by the same text.
QLabel* Labelled(const char* code, QLineEdit* field, QWidget* parent) {
    auto* label = new QLabel(ContactText(code), parent);
    label->setBuddy(field);
    QString name = ContactText(code);
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    field->setAccessibleName(name.trimmed());
    return label;
}

}  // namespace

SyncDialog::SyncDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ContactText(kMsgSyncDialogCaption));
    url_ = new QLineEdit(this);
    user_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    authority_ = new QLineEdit(this);
    auto* browse = new QPushButton(ContactText(kMsgSyncBrowse), this);
    browse->setAutoDefault(false);
    // Wide enough for an address book's whole URL.
    url_->setMinimumWidth(url_->fontMetrics().averageCharWidth() * 50);

    auto* form = new QFormLayout;
    form->addRow(Labelled(kMsgSyncLabelUrl, url_, this), url_);
    form->addRow(Labelled(kMsgSyncLabelUser, user_, this), user_);
    form->addRow(Labelled(kMsgSyncLabelPassword, password_, this), password_);
    auto* authorityRow = new QHBoxLayout;
    authorityRow->addWidget(authority_, 1);
    authorityRow->addWidget(browse);
    form->addRow(Labelled(kMsgSyncLabelAuthority, authority_, this), authorityRow);

    answer_ = new QLabel(this);
    answer_->setWordWrap(true);
    answer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // No name of its own: a screen reader reads its text, the server's answer.

    auto* buttons = new QDialogButtonBox(this);
    test_ = buttons->addButton(ContactText(kMsgSyncTest), QDialogButtonBox::ActionRole);
    save_ = buttons->addButton(ContactText(kMsgSyncSave), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(ContactText(kMsgCancel), QDialogButtonBox::RejectRole);
    // Enter in a field saves; on a focused button it presses that button.
    save_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(answer_);
    layout->addStretch(1);
    layout->addWidget(buttons);

    connect(test_, &QPushButton::clicked, this, &SyncDialog::runTest);
    connect(save_, &QPushButton::clicked, this, &SyncDialog::runSave);
    connect(cancel, &QPushButton::clicked, this, &SyncDialog::reject);
    connect(browse, &QPushButton::clicked, this, &SyncDialog::browse);

    setTabOrder(url_, user_);
    setTabOrder(user_, password_);
    setTabOrder(password_, authority_);
    setTabOrder(authority_, browse);
    setTabOrder(browse, test_);
    setTabOrder(test_, save_);
    setTabOrder(save_, cancel);

    sync::DavAccount account;
    if (sync::AccountRead(sync::kAccountFile, &account) == 0) {
        url_->setText(FromUtf8(account.url));
        user_->setText(FromUtf8(account.user));
        password_->setText(FromUtf8(account.password));
        authority_->setText(FromUtf8(account.sslrootcert));
    }
    url_->setFocus(Qt::OtherFocusReason);
}

sync::DavAccount SyncDialog::typed() const {
    sync::DavAccount account;
    account.url = ToUtf8(url_->text().trimmed());
    account.user = ToUtf8(user_->text());
    account.password = ToUtf8(password_->text());
    account.sslrootcert = ToUtf8(authority_->text().trimmed());
    return account;
}

void SyncDialog::say(const QString& text) { answer_->setText(text); }

bool SyncDialog::urlGiven() {
    if (!url_->text().trimmed().isEmpty()) return true;
    say(ContactText(kMsgSyncNoUrl));
    url_->setFocus(Qt::OtherFocusReason);
    return false;
}

void SyncDialog::runTest() {
    if (!urlGiven()) return;
    const sync::DavAccount account = typed();
    say(FromUtf8(sync::SyncText(kMsgSyncChecking, {account.url})));
    // The question waits for the server's answer; the dialog's buttons stay still meanwhile.
    setEnabled(false);
    const sync::SyncOutcome outcome = sync::AccountCheck(account);
    setEnabled(true);
    say(FromUtf8(outcome.reason));
    // Found, the next step is Guardar (Enter); refused or not found, Probar again after a correction.
    (outcome.code == 0 ? save_ : test_)->setFocus(Qt::OtherFocusReason);
}

void SyncDialog::runSave() {
    if (!urlGiven()) return;
    if (sync::AccountWrite(sync::kAccountFile, typed()) != 0) {
        say(FromUtf8(Cp1252ToUtf8(StrToStd(ErrDetail()))));
        return;
    }
    accept();
}

void SyncDialog::browse() {
    const QString file = QFileDialog::getOpenFileName(this, ContactText(kMsgSyncPickAuthority), authority_->text());
    if (!file.isEmpty()) authority_->setText(file);
    authority_->setFocus(Qt::OtherFocusReason);
}

}  // namespace rt
