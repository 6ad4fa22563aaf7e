#pragma once

#include <QMainWindow>

namespace qlx {

// The start window.
class TfMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
};

} // namespace qlx
