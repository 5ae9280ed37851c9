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
// The run goes on a worker thread with its own connection to the database (the screen's connection
// stays with the screen's thread): each file is read, checked and written there, one file after the
// other, each file in one transaction of that connection; the screen is told of every file as it
// finishes and stays free meanwhile. A run cancelled (or its importer destroyed) stops after the file
// being written, which is committed or rolled back whole.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QThread;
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

// What became of one file of the run.
struct TArquivoProcessado
{
    enum class Situacao { Importado, JaPresente, OutroModelo, Erro };
    int Indice = 0; // in the run's list
    QString Nome;
    Situacao Resultado = Situacao::Erro;
    QString Erro;     // "file|why" for an error
    int Registro = 0; // the row written (NFCE_MASTER.CODIGO or COMPRA.ID) when imported
};

// The outcome of a run.
struct TResumoLote
{
    int Importados = 0;
    int JaPresentes = 0;  // the same document was there already (nothing written)
    int OutroModelo = 0;  // files of the other model, passed over
    int Processados = 0;  // files done (all of them unless cancelled)
    bool Cancelado = false;
    QStringList Erros;    // "file|why", in list order
    // The closing message: what was imported and what failed.
    QString Mensagem(const QString& documento) const;
    void Somar(const TArquivoProcessado& a);
};

class TImportacaoLote
{
public:
    TImportacaoLote(TDados& dados, TDMEstoque& estoque);
    virtual ~TImportacaoLote();
    TImportacaoLote(const TImportacaoLote&) = delete;
    TImportacaoLote& operator=(const TImportacaoLote&) = delete;

    // The XML files of `pasta` (names ending in "xml", any case), sorted; subfolders not searched.
    static QStringList ArquivosDaPasta(const QString& pasta);

    using TAoArquivo = std::function<void(const TArquivoProcessado&)>;
    using TAoTerminar = std::function<void(const TResumoLote&)>;

    // Starts "Processar" over every name of `nomes` in `pasta`, in list order, on the worker.
    // `aoArquivo` runs after each file and `aoTerminar` once at the end (also after a cancel or a
    // failure to connect), both on the thread of `contexto` through its event loop, and not at all
    // once `contexto` is gone. Raises when a run is still going.
    void Iniciar(const QString& pasta, const QStringList& nomes, QObject* contexto, TAoArquivo aoArquivo,
                 TAoTerminar aoTerminar);
    bool EmAndamento() const;
    // Asks the run to stop after the file being written; with `esperar`, waits for the worker to
    // leave (its connection closed). Nothing more is delivered after a wait.
    void Cancelar(bool esperar = true);

    // The whole run, waited for here (this thread's events are processed meanwhile; `aoProcessar(i)`
    // is told as entry i is done).
    TResumoLote Processar(const QString& pasta, const QStringList& nomes, const std::function<void(int)>& aoProcessar = {});

    // The key of the row the last imported file went into (NFCE_MASTER.CODIGO or COMPRA.ID).
    int UltimoRegistro() const { return m_ultimo; }

    // Told on the worker, with the worker's own module, before each file is written (tests see there
    // which thread and connection write).
    std::function<void(TDados& conexaoDoTrabalho)> AntesDeGravar;

protected:
    virtual int Modelo() const = 0;
    // Raises when the document is not the company's to import (before protocol and signature).
    virtual void Conferir(const TNFe& nfe) const = 0;
    // Writes the document inside the caller's transaction of `dados` (the worker's module); false
    // when it was present already (nothing written). Answers the row in `registro`.
    virtual bool Gravar(TDados& dados, TDMEstoque& estoque, const TArquivoLote& arquivo, int& registro) const = 0;

    // Reads and checks one file (no database).
    TArquivoLote Ler(TFiscNFe& motor, const QString& pasta, const QString& nome) const;
    // The derived importers' destructors stop the worker before they are gone.
    void Encerrar();

    TDados& m_dados;
    TDMEstoque& m_estoque;
    QString m_cnpjEmpresa;   // digits, taken on the calling thread before the run
    QString m_pastaXml;      // the purchase XML folder, taken on the calling thread
    int m_ultimo = 0;

private:
    struct TEstado;
    std::shared_ptr<TEstado> m_estado;
    QThread* m_trabalhador = nullptr;
    // Where the worker posts its answers, on the calling thread (lives past every worker).
    std::unique_ptr<QObject> m_receptor;
};

class TImportacaoLoteNFCe final : public TImportacaoLote
{
public:
    using TImportacaoLote::TImportacaoLote;
    ~TImportacaoLoteNFCe() override { Encerrar(); }

protected:
    int Modelo() const override { return 65; }
    void Conferir(const TNFe& nfe) const override;
    bool Gravar(TDados& dados, TDMEstoque& estoque, const TArquivoLote& arquivo, int& registro) const override;
};

class TImportacaoLoteCompra final : public TImportacaoLote
{
public:
    using TImportacaoLote::TImportacaoLote;
    ~TImportacaoLoteCompra() override { Encerrar(); }

protected:
    int Modelo() const override { return 55; }
    void Conferir(const TNFe& nfe) const override;
    bool Gravar(TDados& dados, TDMEstoque& estoque, const TArquivoLote& arquivo, int& registro) const override;
};
