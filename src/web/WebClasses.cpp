#include "web/WebClasses.h"

#include "platform/com/Objects.h"
#include "web/clsDb.h"
#include "web/clsEMail.h"
#include "web/clsGenerateNow.h"

namespace modMain {

void RegisterWebUtilities() {
    com::registerClass(QStringLiteral("qzWeb.clsEMail"), [] { return std::make_unique<web::clsEMail>(); });
    com::registerClass(QStringLiteral("qzWeb.clsDb"), [] { return std::make_unique<web::clsDb>(); });
    com::registerClass(QStringLiteral("qzWeb.clsGenerateNow"), [] { return std::make_unique<web::clsGenerateNow>(); });
}

} // namespace modMain
