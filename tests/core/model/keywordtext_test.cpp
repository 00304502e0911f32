/*
 * Tests the keyword text helpers: substring containment, trimming, list look-up, and keyword
 * equality and ordering under the program's locale. ScopedDefaultLocale switches QLocale's default
 * for one table row, so that SameKeyword, CompareKeywords and TextInList can be checked under
 * Turkish and English rules. The last test re-runs this binary in a child process whose
 * environment sets LC_COLLATE, and inspects the child's result.
 */
#include "core/model/keywordtext.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

using namespace orvane;

TEST(KeywordText, ContainmentUpperCasesBothSidesByLocale)
{
    EXPECT_TRUE(TextContains(QStringLiteral("Tree"), QStringLiteral("ee")));
    EXPECT_TRUE(TextContains(QStringLiteral("BEER"), QStringLiteral("ee")));
    EXPECT_TRUE(TextContains(QStringLiteral("Straße"), QStringLiteral("SS")));
    EXPECT_TRUE(TextContains(QStringLiteral("МОСКВА"), QStringLiteral("сКв")));
    // An empty needle or an empty text gives false, and an accented letter is not found in its
    // base letter.
    EXPECT_FALSE(TextContains(QStringLiteral("Tree"), QString()));
    EXPECT_FALSE(TextContains(QString(), QStringLiteral("a")));
    EXPECT_FALSE(TextContains(QStringLiteral("cafe"), QStringLiteral("é")));
}

TEST(KeywordText, RemoveWhiteSpaceStripsControlCharactersAtTheEndsOnly)
{
    // Control characters such as tab, CR, LF and \x01 are stripped from both ends. The inner blank
    // stays, and the no-break space is kept.
    EXPECT_EQ(RemoveWhiteSpace(QStringLiteral(" \t\r\n blue sky \x01")), QStringLiteral("blue sky"));
    // A string of blanks trims to an empty string.
    EXPECT_EQ(RemoveWhiteSpace(QStringLiteral("   ")), QString());
    EXPECT_EQ(RemoveWhiteSpace(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
}

TEST(KeywordText, TextIndexInListFindsTheFirstHit)
{
    const QStringList list{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b")};
    // With case ignored, "b" first matches "B" at index 1, ahead of the exact "b" at index 2.
    EXPECT_EQ(TextIndexInList(list, QStringLiteral("b")), 1);
    EXPECT_EQ(TextIndexInList(list, QStringLiteral("c")), -1);
    EXPECT_TRUE(TextInList(list, QStringLiteral("A")));
    EXPECT_FALSE(TextInList(QStringList{}, QStringLiteral("A")));
}

// Sets the program's locale for one test and puts the test main's fixed locale back afterwards.
class ScopedDefaultLocale
{
public:
    explicit ScopedDefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(fPrevious); }

private:
    // This member is default-constructed before the constructor body runs, so it copies the
    // default locale in force before the body replaces it.
    QLocale fPrevious;
};

TEST(KeywordText, CaseIsIgnoredByTheLocaleAndCompositionNever)
{
    struct Case
    {
        QLocale locale;
        QString a;
        QString b;
        bool same;
    };
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QList<Case> cases = {
        {turkish, QStringLiteral("İstanbul"), QStringLiteral("istanbul"), true},
        {turkish, QStringLiteral("IRMAK"), QStringLiteral("ırmak"), true},
        // Dotted and dotless i are two letters in Turkish.
        {turkish, QStringLiteral("Istanbul"), QStringLiteral("istanbul"), false},
        {english, QStringLiteral("Istanbul"), QStringLiteral("istanbul"), true},
        {english, QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301"), true},
        {english, QStringLiteral("CAF\u00c9"), QStringLiteral("cafe\u0301"), true},
        {turkish, QStringLiteral("caf\u00e9"), QStringLiteral("CAFE\u0301"), true},
        {english, QStringLiteral("caf\u00e9"), QStringLiteral("cafe"), false},
    };
    for (const Case &c : cases) {
        const ScopedDefaultLocale locale(c.locale);
        const std::string what = (c.locale.name() + QLatin1Char(' ') + c.a + QLatin1Char('/') + c.b).toStdString();
        EXPECT_EQ(SameKeyword(c.a, c.b), c.same) << what;
        // Swapping the arguments must negate the comparison result.
        EXPECT_EQ(CompareKeywords(c.a, c.b), -CompareKeywords(c.b, c.a)) << what;
        // Whatever is one keyword is found by the list look-up, which filters and deletion use.
        EXPECT_EQ(TextInList(QStringList{QStringLiteral("x"), c.b}, c.a), c.same) << what;
    }
}

// The collation named by LC_COLLATE wins over the language's. The system locale is read once per
// process, so the check runs in a child process of this test binary with its own environment.
TEST(KeywordText, FollowsLcCollateWhenItIsSet)
{
    // In the child, the test adopts the system locale, which LC_COLLATE makes collate as Turkish,
    // and then checks the Turkish i rules.
    if (qEnvironmentVariableIsSet("ORVANE_COLLATE_CHILD")) {
        QLocale::setDefault(QLocale::system());
        EXPECT_EQ(QLocale().collation().language(), QLocale::Turkish);
        EXPECT_TRUE(SameKeyword(QStringLiteral("İstanbul"), QStringLiteral("istanbul")));
        EXPECT_FALSE(SameKeyword(QStringLiteral("Istanbul"), QStringLiteral("istanbul")));
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL would override LC_COLLATE, so it is removed. LANG is set to English so that the
    // Turkish collation can only come from LC_COLLATE.
    environment.remove(QStringLiteral("LC_ALL"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LC_COLLATE"), QStringLiteral("tr_TR.UTF-8"));
    environment.insert(QStringLiteral("ORVANE_COLLATE_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter makes the child run only this test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KeywordText.FollowsLcCollateWhenItIsSet")});
    // The child is given up to 30 seconds.
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Checking the summary line as well as the exit code catches a child that ran no test and
    // still exited with 0.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
