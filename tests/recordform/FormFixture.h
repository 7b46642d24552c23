/*
 * Builds a real form page without a catalog, so that tests can set up single fields. A FieldSpec
 * goes into addField, which appends a descriptor, has the form create the matching control and
 * records its name and index. The returned index leads back to the control through control().
 */
#pragma once
// A record form's page container with its control set, and fields added as the form
// builder adds them: descriptor, controls, geometry.

#include "recordform/layout/FormControls.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace formtest {

// Tests fill this by position, so the order of the members matters.
struct FieldSpec {
    qint32 kind = 0;
    qint32 page = 1;
    qint32 subCatalog = 0;
    QRect twips{120, 120, 2400, 285};
    bool readOnly = false;
    QString name = QStringLiteral("Field");
};

class FormTest : public ::testing::Test {
protected:
    FormTest() : container(new QWidget(&window)), form(container) {
        window.resize(760, 560);
        container->setGeometry(window.rect());
        form.setCaption(QStringLiteral("Customer"));
    }

    // Adds a field the way the builder does; returns its descriptor index.
    qint32 addField(const FieldSpec& spec) {
        const qint32 n = form.nFieldInfoCount;
        form.aFieldInfo.resize(size_t(n) + 1);
        recordform::EditFieldInfo& fi = form.aFieldInfo[size_t(n)];
        fi.nKind = spec.kind;
        fi.nPage = spec.page;
        fi.nSubCatalogId = spec.subCatalog;
        fi.bReadOnly = spec.readOnly;
        fi.strFieldName = spec.name;
        recordform::FormControl* ctl = nullptr;
        qint32 index = -1;
        form.PutControlOnPage(spec.kind, ctl, index, spec.page, tab);
        // Not ASSERT_NE, which cannot be used in a function that returns a value, hence the test
        // for null below.
        EXPECT_NE(ctl, nullptr);
        if (ctl) {
            fi.strControlName = ctl->Name();
            fi.nControlIndex = index;
            ctl->Move(spec.twips.x(), spec.twips.y(), spec.twips.width(), spec.twips.height());
        }
        form.nFieldInfoCount = n + 1;
        return n;
    }
    recordform::FormControl* control(qint32 info) { return form.ControlOf(info); }
    recordform::FormControl* control(const char* array, qint32 index) {
        return form.arrays().control(QString::fromLatin1(array), index);
    }

    // The order counts: form is built on container, which is a child of window, and is destroyed
    // before both.
    QWidget window;
    QWidget* container;
    recordform::FormControls form;
    qint32 tab = 0;
};

} // namespace formtest
