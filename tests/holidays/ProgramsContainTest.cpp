// Both programs contain the holiday calendar component, although neither calls it: its code is in
// each program file.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace {

// The demangled names the program file defines.
std::string DefinedSymbols(const char* program)
{
    QProcess nm;
    nm.start("nm", {"--demangle", "--defined-only", QString::fromUtf8(program)});
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        ADD_FAILURE() << "nm failed on " << program << ": " << nm.readAllStandardError().toStdString();
        return "";
    }
    return nm.readAllStandardOutput().toStdString();
}

TEST(HolidayComponent, BothProgramsContainIt)
{
    for (const char* program : {TONWICK_READER_PROGRAM, TONWICK_KALMORA_PROGRAM}) {
        SCOPED_TRACE(program);
        const std::string symbols = DefinedSymbols(program);
        for (const char* member : {"TFeiertage::TFeiertage(TComponent*)", "TFeiertage::CalcHolidays(short)",
                                   "TFeiertage::FeiertageThisMonth(unsigned short*, unsigned short*)",
                                   "TFeiertage::IsItHolyday", "Feiertage::Register()"})
            EXPECT_NE(symbols.find(member), std::string::npos) << member << " is missing";
    }
}

} // namespace
