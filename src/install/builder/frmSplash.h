#pragma once
// Kitwright's splash: a fixed window without title bar, centred, with a picture and a
// short notice near its foot.

#include <QWidget>

class QLabel;

namespace kitwright {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    QString notice() const;

private:
    QLabel* m_lblLic;
};

} // namespace kitwright
