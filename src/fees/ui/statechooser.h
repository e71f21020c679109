#pragma once
// The state chooser of the fee commands: a list of states with the default first and an
// "Aceptar" button. It has no cancel: however it closes, the state shown is the answer.
#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

namespace Ui {
class Aranceles_Entidad;
}

namespace fees::ui {

class StateChooser : public QDialog {
    Q_OBJECT
public:
    StateChooser(QWidget* parent, const std::filesystem::path& programFolder,
                 const std::string& dialogGradient, const std::vector<std::string>& states);
    ~StateChooser() override;

    // The state shown in the list.
    std::string state() const;
    QComboBox* list() const;

private:
    std::unique_ptr<Ui::Aranceles_Entidad> mUi;
};

// Runs the chooser and returns the state shown when it closed.
std::string chooseState(QWidget* parent, const std::filesystem::path& programFolder,
                        const std::string& dialogGradient, const std::vector<std::string>& states);

} // namespace fees::ui
