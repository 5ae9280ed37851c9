#pragma once
// Document files whose wait for the disk is taken off the writer's thread. Gravar writes the
// bytes at once into a new unnamed file of the destination folder (an open, write or folder
// failure raises there, as a direct write would); a thread of its own then puts them on disk
// (fdatasync), only after that gives the file its name (replacing the old one in one step) and
// last writes the folder's entry to disk. So a name never holds part of a text, even after a
// crash: it holds the old file or the new one whole. What a crash may lose is the files not yet
// named (at most the pending ones, see AMaxPendentes); a caller that needs every file on disk
// at some point calls Concluir (the destructor does too).
//
// Files given for the same name get it in the order given. A failure of the thread (the disk,
// the rename) is logged and counted; the file keeps its old text. The thread also keeps a few
// unnamed files made ahead in each folder written to, so that making a file (a new inode, not
// cheap on a file system that has just deleted many) is off the writer's way too.
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class TGravacaoAdiada
{
public:
    // At most `AMaxPendentes` files wait for the disk; Gravar waits for room beyond that.
    explicit TGravacaoAdiada(int AMaxPendentes = 64);
    // Concluir, then the thread ends.
    ~TGravacaoAdiada();
    TGravacaoAdiada(const TGravacaoAdiada&) = delete;
    TGravacaoAdiada& operator=(const TGravacaoAdiada&) = delete;

    // Writes `ADados` to be `ACaminho` (its folder must exist). Raises EFiscException when the
    // file cannot be made or written.
    void Gravar(const QString& ACaminho, const QByteArray& ADados);
    // Waits until every file given so far is on disk under its name; false when any of those
    // given since the last Concluir failed.
    bool Concluir();
    // Files given and not yet on disk under their names.
    int Pendentes() const;

private:
    struct Item
    {
        int fd = -1;
        QByteArray caminho;    // the name it gets
        QByteArray temporario; // a named temporary file (empty: the file has no name yet)
    };
    void Laco();
    // The item on disk under its name; false (logged) on failure.
    bool Nomear(Item& item);
    // The folders' files made ahead topped up (called without the lock held).
    void Repor();

    const int m_max;
    mutable std::mutex m_mutex;
    std::condition_variable m_trabalho; // an item came, or the end
    std::condition_variable m_feito;    // items were done, or room was made
    std::deque<Item> m_fila;
    int m_emCurso = 0;
    int m_falhas = 0;
    bool m_parar = false;
    unsigned m_sequencia = 0;
    // Unnamed files made ahead, by folder (only folders written to).
    std::map<QByteArray, std::vector<int>> m_reserva;
    std::thread m_thread;
};
