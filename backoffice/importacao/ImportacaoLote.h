#pragma once
// The batch imports of a folder of XML files, one document a file, each written straight into the
// database with the persons and products it names and does not find:
// - TImportacaoLoteNFCe: the shop's own consumer receipts (model 65) become authorised receipts
//   (NFCE_MASTER "T" with their NFCE_DETALHE rows), the recipient a customer;
// - TImportacaoLoteCompra: supplier NF-e (model 55) issued to the shop become finished purchases
//   (COMPRA "F" with COMPRA_ITENS), the issuer a supplier, with a copy of the XML kept.
// Nothing else moves: no stock, cost, price, receivable or payable. The lines are marked
// BLOQUEADO "S" (and the purchase lines E_MEDIO 0), so that the stock rebuilds leave them out.
//
// A file enters only when it is one document with a 44-digit key, the authority's protocol of that
// key (cStat 100 or 150) and a signature that verifies (TImportacaoXMLNFe::LerAutorizada), and when
// it is the working company's: a receipt issued by its CNPJ, a purchase issued to it. Files of the
// other model are passed over in silence; everything else that fails is an error line ("file|why")
// and the run goes on. Each file is one transaction: it is imported whole or not at all.
//
// The files are read and checked (parsing, signatures) on a worker thread behind the wait window,
// the rows written afterwards on the calling thread, file after file.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class TDados;
class TDMEstoque;
class TFiscNFe;
class TNFe;

// One file after its reading.
struct TArquivoLote
{
    QString Nome;
    std::shared_ptr<const TNFe> NFe; // null: of the other model, or refused
    QString Xml;                     // the file's XML as read
    QString Chave;                   // the 44 digits of the key
    QString Erro;                    // why it was refused
    bool OutroModelo() const { return !NFe && Erro.isEmpty(); }
};

// The outcome of a run.
struct TResumoLote
{
    int Importados = 0;
    int JaPresentes = 0;  // the same document was there already (nothing written)
    int OutroModelo = 0;  // files of the other model, passed over
    QStringList Erros;    // "file|why", in list order
    // The closing message: what was imported and what failed.
    QString Mensagem(const QString& documento) const;
};

class TImportacaoLote
{
public:
    TImportacaoLote(TDados& dados, TDMEstoque& estoque);
    virtual ~TImportacaoLote();
    TImportacaoLote(const TImportacaoLote&) = delete;
    TImportacaoLote& operator=(const TImportacaoLote&) = delete;

    // Runs the reading while the screen waits (default AguardarTrabalho: a worker thread behind
    // the wait window). Tests may run it in place.
    std::function<void(const QString& texto, const std::function<void()>& trabalho)> Aguardar;

    // The XML files of `pasta` (names ending in "xml", any case), sorted; subfolders not searched.
    static QStringList ArquivosDaPasta(const QString& pasta);

    // "Processar": every name of `nomes` in `pasta`, in list order. `aoProcessar(i)` is told before
    // the rows of entry i are written (the window selects it and repaints).
    TResumoLote Processar(const QString& pasta, const QStringList& nomes, const std::function<void(int)>& aoProcessar = {});

    // The key of the row the last imported file went into (NFCE_MASTER.CODIGO or COMPRA.ID).
    int UltimoRegistro() const { return m_ultimo; }

protected:
    virtual int Modelo() const = 0;
    // Raises when the document is not the company's to import (before protocol and signature).
    virtual void Conferir(const TNFe& nfe) const = 0;
    // Writes the document inside the caller's transaction; false when it was present already
    // (nothing written). Sets m_ultimo.
    virtual bool Gravar(const TArquivoLote& arquivo) = 0;

    // Reads and checks one file (no database): run on the worker.
    TArquivoLote Ler(TFiscNFe& motor, const QString& pasta, const QString& nome) const;

    TDados& m_dados;
    TDMEstoque& m_estoque;
    QString m_cnpjEmpresa; // digits, taken on the calling thread before the reading
    int m_ultimo = 0;
};

class TImportacaoLoteNFCe : public TImportacaoLote
{
public:
    using TImportacaoLote::TImportacaoLote;

protected:
    int Modelo() const override { return 65; }
    void Conferir(const TNFe& nfe) const override;
    bool Gravar(const TArquivoLote& arquivo) override;
};

class TImportacaoLoteCompra : public TImportacaoLote
{
public:
    using TImportacaoLote::TImportacaoLote;

protected:
    int Modelo() const override { return 55; }
    void Conferir(const TNFe& nfe) const override;
    bool Gravar(const TArquivoLote& arquivo) override;
};
