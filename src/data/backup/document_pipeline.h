#pragma once

#include "data/backup/backup_writer.h"
#include "data/backup/packed_rows.h"
#include "data/backup/row_checks.h"
#include "data/database/transaction_context.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vorlek {

// Writes the lists of a document from the rows of the open transaction on two threads: the
// calling one (the database worker) steps each statement and decodes its rows with the record
// codec into packed runs; a writer thread turns the runs into the document's text, in order.
// Reading and writing overlap, so a large export takes about the longer of the two instead of
// their sum. A few runs of a fixed size are in flight at a time, whatever the profile's size.
//
// The writer belongs to the writer thread from construction until finish() returns.
class DocumentPipeline {
public:
    explicit DocumentPipeline(BackupDocumentWriter &writer);
    // Stops the writer thread without waiting for the rest (after a failure on the caller's side).
    ~DocumentPipeline();
    DocumentPipeline(const DocumentPipeline &) = delete;
    DocumentPipeline &operator=(const DocumentPipeline &) = delete;

    // Every row of R's table that the sieve keeps, as the list `name`: a row that makes no
    // record, or that the document's restore would refuse, is left out and counted there.
    template<TableRecord R>
    void list(const char *name, TransactionContext &tx, row_checks::RowSieve &sieve)
    {
        push(Run{[name](BackupDocumentWriter &writer, const packed_rows::Bytes &) { writer.beginList(name); }, {}});
        packed_rows::Bytes rows = freshRun();
        tx.forEachRow<R>([&](const RowReader &row) {
            const std::size_t start = rows.size();
            if (!packKept<R>(rows, row, sieve)) {
                rows.resize(start);
                return;
            }
            if (rows.size() >= runBytes) {
                push(Run{&writeRows<R>, std::exchange(rows, freshRun())});
            }
        });
        push(Run{&writeRows<R>, std::move(rows)});
        push(Run{[](BackupDocumentWriter &writer, const packed_rows::Bytes &) { writer.endList(); }, {}});
    }
    // A list of records in memory, which must stay until finish().
    template<TableRecord R>
    void list(const char *name, const QList<R> &records)
    {
        push(Run{[name, &records](BackupDocumentWriter &writer, const packed_rows::Bytes &) { writer.list(name, records); }, {}});
    }

    // Waits until everything given is written; rethrows what stopped the writer thread.
    void finish();

private:
    static constexpr std::size_t runBytes = 256 * 1024;
    static constexpr std::size_t runsInFlight = 8;

    // One step of the writer thread: a list's start or end, or a run of its rows.
    struct Run {
        std::function<void(BackupDocumentWriter &writer, const packed_rows::Bytes &rows)> write;
        packed_rows::Bytes rows;
    };

    // Packs the row at the end of `rows` and tells whether the sieve keeps it.
    template<TableRecord R>
    static bool packKept(packed_rows::Bytes &rows, const RowReader &row, row_checks::RowSieve &sieve)
    {
        const std::size_t start = rows.size();
        row_checks::PackedRowCheck<R> check(sieve);
        std::optional<row_checks::Fault> fault;
        try {
            packed_rows::packRow<R>(rows, row, check);
            fault = check.fault();
        } catch (const VorlekError &refusal) {
            fault = row_checks::Fault::unreadable;
            noteUnreadable(RecordTraits<R>::table, refusal);
        }
        // The id leads every row, so the sieve finds it in the bytes just packed.
        const std::string_view id = fault ? std::string_view()
                                          : packed_rows::Reader(rows.data() + start, rows.data() + rows.size()).takeText();
        return sieve.keepPacked(RecordTraits<R>::table, fault, id);
    }
    static void noteUnreadable(const TableDescriptor &table, const VorlekError &refusal);

    template<TableRecord R>
    static void writeRows(BackupDocumentWriter &writer, const packed_rows::Bytes &rows)
    {
        writer.packedRows<R>(packed_rows::Reader(rows.data(), rows.data() + rows.size()));
    }

    void push(Run run);
    packed_rows::Bytes freshRun();
    void writeAll();
    void stop(bool abandon);

    BackupDocumentWriter &_writer;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Run> _runs;
    std::vector<packed_rows::Bytes> _spare;  // written runs, kept for their capacity
    bool _closed = false;
    bool _abandoned = false;
    std::exception_ptr _failure;
    std::thread _thread;
};

}  // namespace vorlek
