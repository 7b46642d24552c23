/*
 * Ties five class names to factories, each of which builds a new object per call, so that other
 * code can create these classes from a string alone; the names are registered when
 * RegisterWebUtilities runs, not at program load.
 */
#include "web/WebClasses.h"

#include "platform/com/Objects.h"
#include "web/clsDb.h"
#include "web/clsEMail.h"
#include "web/clsGenerateNow.h"
#include "web/clsMiniTable.h"
#include "web/clsParse.h"

namespace modMain {

void RegisterWebUtilities() {
    com::registerClass(QStringLiteral("qzWeb.clsEMail"), [] { return std::make_unique<web::clsEMail>(); });
    com::registerClass(QStringLiteral("qzWeb.clsDb"), [] { return std::make_unique<web::clsDb>(); });
    com::registerClass(QStringLiteral("qzWeb.clsGenerateNow"), [] { return std::make_unique<web::clsGenerateNow>(); });
    com::registerClass(QStringLiteral("qzWeb.clsParse"), [] { return std::make_unique<web::clsParse>(); });
    com::registerClass(QStringLiteral("qzWeb.clsMiniTable"), [] { return std::make_unique<web::clsMiniTable>(); });
}

} // namespace modMain
