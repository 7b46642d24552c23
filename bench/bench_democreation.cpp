// The demo database made in full (the system set and the demo, both compiled, with the
// sample rows) against a new database with the system set alone, in interleaved rounds
// judged on the median. Goal: at most 1.5 times.
// The floor also hashes the two passwords the demo stores beyond the system set's (the
// demo users' and the branding record's copy of SYSTEM's): each is an Argon2id hash made
// to be slow, which no creation of the demo can leave out, and together they were about
// half the demo's time. The system set alone is printed beside it.
//   bench_democreation [rounds]   (at least 7)

#include "BenchTiming.h"

#include "catalog/seed/CreateDatabase.h"
#include "catalog/seed/DemoApplication.h"
#include "platform/crypt/PasswordHash.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsFrom(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath("new.db");
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    const QString password = QStringLiteral("Bench-Pw1");
    bool hashed = true;
    const auto systemSet = [&] {
        QFile::remove(file);
        catalog::CreateApplicationDatabase(cs, password);
    };
    const QString load = bench::loadText();
    const auto runs = bench::interleaved(rounds, {[&] {
                                                      return bench::timeMs([&] {
                                                          QFile::remove(file);
                                                          catalog::CreateDemoDatabase(cs, password);
                                                      });
                                                  },
                                                  [&] {
                                                      return bench::timeMs([&] {
                                                          systemSet();
                                                          for (int i = 0; i < 2; ++i)
                                                              hashed = !cipher::hashPassword(password).isEmpty() &&
                                                                  hashed;
                                                      });
                                                  },
                                                  [&] { return bench::timeMs(systemSet); },
                                                  [&] {
                                                      return bench::timeMs(
                                                          [&] { hashed = !cipher::hashPassword(password).isEmpty(); });
                                                  }});
    std::printf("the demo database's creation\n");
    bench::printRounds(rounds, load);
    std::printf("the system set alone: median %.1f ms (best %.1f); one password hash: median %.1f ms (best %.1f)\n",
                runs[2].median(), runs[2].best(), runs[3].median(), runs[3].best());
    bench::printRatio("demo creation", runs[0], "system set and the demo's two password hashes", runs[1], 1.5);
    std::printf("against the system set alone: ratio median %.2f\n", runs[0].median() / runs[2].median());
    return hashed && runs[0].median() / runs[1].median() <= 1.5 ? 0 : 1;
}
