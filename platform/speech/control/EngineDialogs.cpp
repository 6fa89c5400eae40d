/*
 * Builds the control's three modal Qt dialogs, for voice settings, engine information and the
 * pronunciation lexicon. Each first checks that the process runs a widget application, then builds
 * a dialog on the stack whose child widgets are parented to it. It runs the dialog with exec and
 * returns true whether the user confirmed or cancelled. Only OK has effects: the voice dialog
 * writes its spin box values back into the caller's settings, and the lexicon dialog saves its
 * table through SaveLexicon. Titles fall back to fixed German captions when the caller passes an
 * empty one.
 */
#include "speech/control/EngineDialogs.h"

#include "base/SysUtils.h"
#include "speech/engine/Lexicon.h"
#include "speech/engine/SpeechEngine.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The owner's window is not reachable by its handle from here (it belongs to the calling
// program's class library); the dialog goes over the window that is active when it is asked for.
QWidget* OwnerWindow(HWND owner) { return owner ? QApplication::activeWindow() : nullptr; }

QString Caption(const std::string& title, const char* fallback)
{
    return title.empty() ? QString::fromUtf8(fallback) : QString::fromStdString(title);
}

// qobject_cast yields null both when no application object exists and when it is a plain
// QCoreApplication without widgets.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The range is set before the value because setValue clamps to the current range, which for a new
// QSpinBox is 0 to 99.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

// Wiring accepted and rejected to accept and reject is what makes exec return Accepted or
// Rejected.
QDialogButtonBox* OkCancel(QDialog* dlg)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

} // namespace

bool ShowVoiceDialog(HWND owner, const std::string& title, const std::string& modeName,
                     VoiceSettings& settings)
{
    if (!HaveWidgets())
        return false;
    QDialog dlg(OwnerWindow(owner));
    dlg.setObjectName("VoiceDialog");
    dlg.setWindowTitle(Caption(title, "Spracheinstellungen"));
    // The form has no parent; it becomes owned by the dialog's layout once it is added through
    // addLayout.
    auto* form = new QFormLayout;
    form->addRow("Sprecher:",
                 new QLabel(modeName.empty() ? QString("Standard") : QString::fromStdString(modeName)));
    // The ranges are the same constants that the control's property setters enforce, so values
    // accepted here stay valid there.
    QSpinBox* speed = Spin(&dlg, "Speed", SpeedMin, SpeedMax, settings.Speed);
    QSpinBox* pitch = Spin(&dlg, "Pitch", PitchMin, PitchMax, settings.Pitch);
    QSpinBox* left = Spin(&dlg, "VolumeLeft", VolumeMin, VolumeMax, settings.VolumeLeft);
    QSpinBox* right = Spin(&dlg, "VolumeRight", VolumeMin, VolumeMax, settings.VolumeRight);
    speed->setSuffix(" Wörter/min");
    left->setSuffix(" %");
    right->setSuffix(" %");
    form->addRow("Geschwindigkeit:", speed);
    form->addRow("Tonhöhe:", pitch);
    form->addRow("Lautstärke links:", left);
    form->addRow("Lautstärke rechts:", right);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(form);
    layout->addWidget(OkCancel(&dlg));
    // Cancel leaves settings untouched. The spin boxes are read before the stack dialog and its
    // children are destroyed.
    if (dlg.exec() == QDialog::Accepted) {
        settings.Speed = speed->value();
        settings.Pitch = pitch->value();
        settings.VolumeLeft = left->value();
        settings.VolumeRight = right->value();
    }
    return true;
}

bool ShowAboutDialog(HWND owner, const std::string& title, const std::vector<SpeechMode>& modes)
{
    if (!HaveWidgets())
        return false;
    // Version() waits until the engine has finished starting. Names and the version are
    // HTML-escaped because this text is HTML.
    QString text = "<b>Sprachausgabe mit espeak-ng</b><br>Version " +
                   QString::fromStdString(SpeechEngine::Shared().Version()).toHtmlEscaped() + "<br><br>";
    if (modes.empty())
        text += "Es ist kein Sprecher installiert.";
    else {
        text += "Installierte Sprecher:<ul>";
        for (const SpeechMode& m : modes)
            text += "<li>" + QString::fromStdString(m.Name).toHtmlEscaped() + " (" +
                    QString::fromStdString(m.Voice).toHtmlEscaped() + ")</li>";
        text += "</ul>";
    }
    QMessageBox box(QMessageBox::Information, Caption(title, "Über die Sprachausgabe"), text, QMessageBox::Ok,
                    OwnerWindow(owner));
    box.setObjectName("AboutDialog");
    box.exec();
    return true;
}

bool ShowLexiconDialog(HWND owner, const std::string& title)
{
    if (!HaveWidgets())
        return false;
    QDialog dlg(OwnerWindow(owner));
    dlg.setObjectName("LexiconDialog");
    dlg.setWindowTitle(Caption(title, "Lexikon"));
    auto* table = new QTableWidget(0, 2, &dlg);
    table->setObjectName("Entries");
    table->setHorizontalHeaderLabels({"Wort", "Aussprache"});
    table->horizontalHeader()->setStretchLastSection(true);
    // A missing or unreadable lexicon file yields an empty table.
    for (const LexiconEntry& e : LoadLexicon(LexiconFile())) {
        int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(e.Word)));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(e.Pronunciation)));
    }
    auto* add = new QPushButton("Hinzufügen", &dlg);
    auto* remove = new QPushButton("Entfernen", &dlg);
    // The table is the lambda's context object, so the connection ends with it. The new row gets
    // items in both cells, so the word cell can be opened for editing at once.
    QObject::connect(add, &QPushButton::clicked, table, [table] {
        int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem);
        table->setItem(row, 1, new QTableWidgetItem);
        table->editItem(table->item(row, 0));
    });
    // currentRow is -1 when no cell is current, and nothing is removed then.
    QObject::connect(remove, &QPushButton::clicked, table, [table] {
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel("Wörter werden vor dem Sprechen durch ihre Aussprache ersetzt."));
    layout->addWidget(table);
    layout->addLayout(row);
    layout->addWidget(OkCancel(&dlg));
    dlg.resize(420, 320);
    if (dlg.exec() == QDialog::Accepted) {
        std::vector<LexiconEntry> entries;
        for (int r = 0; r < table->rowCount(); ++r) {
            QTableWidgetItem* w = table->item(r, 0);
            QTableWidgetItem* p = table->item(r, 1);
            // simplified trims the cell and turns every inner run of whitespace, tabs and line
            // breaks included, into one space, so no entry carries the file's separators. Rows
            // without a word are dropped, while an empty pronunciation is kept.
            QString word = w ? w->text().simplified() : QString();
            QString say = p ? p->text().simplified() : QString();
            if (!word.isEmpty())
                entries.push_back({word.toStdString(), say.toStdString()});
        }
        // A failed save is shown over the dialog, and the function still returns true.
        try {
            SaveLexicon(LexiconFile(), entries);
        } catch (const Exception& e) {
            QMessageBox::warning(&dlg, dlg.windowTitle(), QString::fromStdString(e.Message));
        }
    }
    return true;
}
