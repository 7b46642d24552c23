#pragma once
// What a delete of many rows (Recordset::Delete(adAffectGroup): every row its filter shows,
// in one transaction) tells while it runs: the rows done of all. Heard on this thread for
// the life of the object, so that a window can show how far a long delete has come.

#include <QtGlobal>

#include <functional>

namespace ado {

class DeleteProgress {
public:
    using Listener = std::function<void(qint64 done, qint64 total)>;
    explicit DeleteProgress(Listener listener);
    ~DeleteProgress();
    DeleteProgress(const DeleteProgress&) = delete;
    DeleteProgress& operator=(const DeleteProgress&) = delete;

private:
    Listener m_listener;
    const DeleteProgress* m_outer;
    friend const Listener& deleteProgress();
};

// The listener of the innermost DeleteProgress on this thread (empty without one).
const DeleteProgress::Listener& deleteProgress();

} // namespace ado
