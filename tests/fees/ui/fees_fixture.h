#pragma once
// What the fee screens' tests share: Params (notary number 7) in a temporary folder,
// a program state with a minimum wage of 56.70, a recording prompter, and typing and
// clicking as a user would.
#include "fees/ui/fees.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/fields/picturefield.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/state/programstate.h"
#include "support/catalogue_tables.h"
#include "support/tables.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace fees::uitest {

class FeesScreenTest : public ::testing::Test {
protected:
    rvtest::TempFolder folder{"rv_fees_ui_"};
    tables::Engine db;
    shell::ProgramState st;
    kit::RecordingPrompter ui;

    void SetUp() override {
        db.setDefaultFolder(folder.path());
        rvtest::makeCatalogueTable(db, folder.path(), "Params");
        tables::WorkArea& params = db.area("Params");
        params.appendBlank();
        params.put("Numero", format::Number(7));
        params.put("Nombre", "Juan Perez");
        params.commit();
        st.programFolder = folder.path();
        st.W_CNOMBRE = "JUAN PEREZ";
        st.W_NNUMNOTA = format::Number(7.0, 6, 0);
        st.W_NSALMINZONA = format::Number::lit("56.70");
    }

    fees::ui::FeeEnv env() { return {nullptr, db, st, ui}; }

    // Types into a field as the user does and leaves it with Tab.
    static void type(QWidget* page, int id, const QString& text) {
        auto* f = kit::control<QLineEdit>(page, id);
        ASSERT_TRUE(f) << "control " << id;
        ASSERT_TRUE(f->isEnabled()) << "control " << id;
        f->setFocus();
        QTest::keyClicks(f, text);
        QTest::keyClick(f, Qt::Key_Tab);
    }
    // Clicks a check box or a radio button on its box.
    static void click(QWidget* page, int id) {
        auto* b = kit::control<QAbstractButton>(page, id);
        ASSERT_TRUE(b) << "control " << id;
        ASSERT_TRUE(b->isEnabled()) << "control " << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    static bool checked(QWidget* page, int id) {
        auto* b = kit::control<QAbstractButton>(page, id);
        return b && b->isChecked();
    }
    static bool enabled(QWidget* page, int id) {
        auto* w = kit::control<QWidget>(page, id);
        return w && w->isEnabled();
    }
    static std::string label(QWidget* frame, int id) {
        auto* l = kit::control<QLabel>(frame, id);
        return l ? l->text().toStdString() : std::string("(no label)");
    }
    // Shows a frame as the active window, so typing reaches its fields.
    static void showActive(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
};

} // namespace fees::uitest
