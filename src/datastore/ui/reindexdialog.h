#pragma once
// The reindexing dialog: two progress bars and two texts, rebuilt as soon as it shows.
#include "datastore/reindex.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QAbstractButton;

namespace Ui {
class GENERAL_REINDEXA;
}

namespace datastore::ui {

class ReindexDialog : public QDialog, public ReindexView {
    Q_OBJECT
public:
    ReindexDialog(QWidget* parent, tables::Engine& db, std::filesystem::path prog,
                  std::filesystem::path work, const std::string& gradient, kit::Prompter& ui);
    ~ReindexDialog() override;

    // Runs the rebuild once; the dialog's show starts it. rebuilt() tells it is over.
    void rebuild();
    bool rebuilt() const { return mRan; }
    bool succeeded() const { return mOk; }

    void setStatus(const std::string& text) override;
    void setTableName(const std::string& text) override;
    void setOverallRange(int max) override;
    void setOverall(int pos) override;
    void setTableRange(int max) override;
    void setTable(int pos) override;
    void pump() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::GENERAL_REINDEXA> mUi;
    tables::Engine& mDb;
    std::filesystem::path mProg;
    std::filesystem::path mWork;
    kit::Prompter& mPrompter;
    bool mStarted = false;
    bool mRan = false;
    bool mOk = false;
};

// The "Reindexar" command's dialog: shows it, rebuilds, returns when it is closed.
void REINDEXA(QWidget* parent, tables::Engine& db, const std::filesystem::path& prog,
              const std::filesystem::path& work, const std::string& gradient, kit::Prompter& ui);

} // namespace datastore::ui
