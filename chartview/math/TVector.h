// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <functional>
#include <stdexcept>
#include <vector>

namespace qlx {

class ESDLVectorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A component holding NrOfElem doubles addressed 1..NrOfElem; reads outside give
// 0 and writes outside are ignored.
class TVector : public QObject {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TVector(QObject* owner = nullptr);

    int NrOfElem() const { return int(m_data.size()); }
    void SetNrOfElem(int n);
    bool Resize(int n);

    double Elem(int i) const;
    void SetElem(int i, double value);
    void Clear();

    TNotifyEvent OnChange;
    // Kept for the component's users; nothing here fires it.
    TNotifyEvent OnSortExchange;

private:
    void changed();
    std::vector<double> m_data;
};

} // namespace qlx
