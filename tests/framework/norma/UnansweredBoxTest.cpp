// An error box that nobody answers in a widget test: the process's one
// exception display and any other modal box fail the test within the grace
// and are closed, instead of waiting for a click until ctest gives up; a box
// the test answers itself fails nothing.
#include "framework/kit/ErrorDisplay.h"
#include "framework/norma/ExceptionDisplay.h"
#include "platform/rtl/Exception.h"
#include "tests/support/UnansweredBoxWatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using testing_support::unansweredBoxWatch;

constexpr int kShortGraceMs = 300;

class UnansweredBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(unansweredBoxWatch(), nullptr) << "the widget tests' main installs the watch";
        unansweredBoxWatch()->setGrace(kShortGraceMs);
    }
    void TearDown() override { unansweredBoxWatch()->setGrace(testing_support::UnansweredBoxWatch::kDefaultGraceMs); }
};

qint64 elapsedMs;

void showUnansweredError()
{
    QElapsedTimer clock;
    clock.start();
    setExceptionDisplayHeadless(false);
    kit::showError(rtl::Exception(QStringLiteral("No se pudo abrir el archivo de movimientos")));
    elapsedMs = clock.elapsed();
}

int questionAnswer;

void askUnansweredQuestion()
{
    questionAnswer = QMessageBox::question(nullptr, QStringLiteral("Confirmar"), QStringLiteral("¿Borrar el registro?"));
}

TEST_F(UnansweredBoxTest, AnErrorBoxNobodyAnswersFailsTheTestAndIsClosed)
{
    EXPECT_NONFATAL_FAILURE(showUnansweredError(), "No se pudo abrir el archivo de movimientos");
    EXPECT_LT(elapsedMs, 20 * kShortGraceMs) << "closed by the watch, not by a click";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(UnansweredBoxTest, AQuestionNobodyAnswersFailsTooAndIsAnsweredWithNeither)
{
    EXPECT_NONFATAL_FAILURE(askUnansweredQuestion(), "¿Borrar el registro?");
    EXPECT_NE(questionAnswer, QMessageBox::Yes);
}

TEST_F(UnansweredBoxTest, ABoxTheTestAnswersFailsNothingEvenWhenShownAgain)
{
    // The second showing outlasts the first one's grace: a check of the
    // first showing arriving then must not count against the second.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Aviso"), QStringLiteral("Cambios sin aplicar"), QMessageBox::Ok);
    for (const int answerAfterMs : {kShortGraceMs / 2, kShortGraceMs * 9 / 10}) {
        QTimer::singleShot(answerAfterMs, &box, [&box] { box.done(QMessageBox::Ok); });
        EXPECT_EQ(box.exec(), QMessageBox::Ok);
    }
}

} // namespace
