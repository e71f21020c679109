/*
 * Gives the saved-calculation routines a file chooser built on QFileDialog and registers the
 * ABRECALCULO command. Each run of that command builds a new SavedEnv with the run's hand-over and
 * passes its first argument to ABRECALCULO as a path.
 */
#include "alienation/ui/savedcommands.h"

#include <QFileDialog>
#include <QString>

namespace alienation::ui {

FileChooser fileChooser(QWidget* parent) {
    return [parent](const FileRequest& r) {
        // "Calculos | *.MEC |": the name before the bar, the pattern after it.
        QString filter = QString::fromStdString(r.filter);
        // "Calculos | *.MEC |" becomes "Calculos (*.MEC)". With fewer than two parts, the filter
        // is passed on unchanged.
        const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (parts.size() >= 2)
            filter = parts[0].trimmed() + QStringLiteral(" (") + parts[1].trimmed() +
                     QStringLiteral(")");
        const QString title = QString::fromStdString(r.title);
        const QString start = QString::fromStdString(r.startFolder.string());
        const QString chosen =
            r.save ? QFileDialog::getSaveFileName(parent, title, start, filter, nullptr,
                                                  QFileDialog::DontConfirmOverwrite)
                   : QFileDialog::getOpenFileName(parent, title, start, filter);
        // A cancelled dialog gives an empty string.
        return chosen.toStdString();
    };
}

void registerSavedCommands(shell::HandlerMap& h, shell::CommandContext& ctx) {
    shell::CommandContext* e = &ctx;
    h["ABRECALCULO"] = [e](const std::vector<std::string>& args) {
        SavedEnv env{e->db, e->ui, runHandover(), fileChooser(e->parent())};
        // With no argument, at(0) throws std::out_of_range.
        ABRECALCULO(env, std::filesystem::path(args.at(0)));
    };
}

} // namespace alienation::ui
