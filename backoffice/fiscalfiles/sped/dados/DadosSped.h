#pragma once
// The staging tables of the SPED files: one generation at a time for the whole database. A run
// claims the tables (SPED_LOCK) before clearing them, so a second back office never clears or
// fills them while another computer generates; then it copies the period's participants, units,
// items and inventory into them, one transaction per step.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <memory>

class TDados;
class QObject;
class FbConexao;
class FbTransacao;

// Another computer is generating: nothing was cleared or written.
class ESpedEmUso : public EFiscException
{
public:
    ESpedEmUso(const QString& computador);
    QString Computador() const { return m_computador; }

private:
    QString m_computador;
};

class TDadosSped
{
public:
    explicit TDadosSped(TDados& dados);
    ~TDadosSped(); // releases the claim
    TDadosSped(const TDadosSped&) = delete;
    TDadosSped& operator=(const TDadosSped&) = delete;

    // SPED.CODIGO of the generation; every staged row with an FK_SPED column gets it.
    int CodSped = 0;
    // The diagnostic log ("Sped/sped_diag.log" beside the program unless set otherwise).
    QString ArquivoDiagnostico;

    // --- The claim of the staging tables --------------------------------------------------
    // Claims the staging tables for this run without waiting (kept until LiberarGeracao or the
    // end of the module). Raises ESpedEmUso naming the computer that holds them. Claiming again
    // while holding the claim does nothing.
    void ReivindicarGeracao();
    void LiberarGeracao() noexcept;
    bool GeracaoReivindicada() const;

    // --- Settings -------------------------------------------------------------------------
    // The configuration query: the SPED_CONFIG row of company `Empresa` (and its CRT).
    void AbreConfiguracao(int Empresa);
    const QSqlRecord& Configuracao() const { return m_config; }
    // The company is in the Simples (decided by its CRT 1 or 2, else by the row's regime).
    bool EhSimplesNacional();

    // --- Clearing and master data -----------------------------------------------------------
    // Clears every staging table (claims them first); SPED_1601 only when Apaga1601.
    void ApagaRegistro();
    bool Apaga1601();
    void ImportaParticipante(const QDate& dtini, const QDate& dtfim, int Empresa);
    void ImportaUNidade(const QDate& dtini, const QDate& dtfim, int Empresa);
    void ImportaProduto(const QDate& dtini, const QDate& dtfim, int Empresa, const QString& Tela);
    void ImportaInventario(const QDate& dtInventario, int Empresa);

    // --- Documents, their consolidation and the card totals ----------------------------------
    void ImportaEntradaCompra(const QDate& dtini, const QDate& dtfim, int Empresa);
    void ImportaEntradaNFe(const QDate& dtini, const QDate& dtfim, int Empresa);
    void ImportaSaidaNCFe(const QDate& dtini, const QDate& dtfim, int Empresa);
    void ImportaSaidaNFe(const QDate& dtini, const QDate& dtfim, int Empresa);
    // C190 rows of the generation's NF-e and NFC-e by CST, CFOP and rate (the dates and company
    // are not used: the generation's headers are).
    void REGC190(const QDate& dtini, const QDate& dtfim, int Empresa);
    // 1601 by `Tipo`: "A" acquirers of TEF payments, "C" the configured administrators, "M" the
    // typed rows taken into the generation. The sales of company `Empresa` (the configuration's
    // company when -1).
    void Importa1601(const QDate& dtini, const QDate& dtfim, const QString& Tipo, int Empresa = -1);

    // A tax number, phone or code as the file takes it: blanks, "(", ")", ",", "-", "." and "/"
    // removed.
    static QString Digitos(const QString& texto);

    // PIS CST of an entry item and of an exit item as the file takes them.
    static QString CstPisEntrada(const QString& cst);
    static QString CstPisSaida(const QString& cst);

    // The ICMS code of an item as the layout takes it: origin + CST in three digits, or the
    // CSOSN in three digits when `EhSN`.
    static QString NormalizarCstIcms(const QString& CSTRaw, bool EhSN);
    // A CST that may lack its origin (two digits or fewer) with the product's origin in front.
    static QString CstComOrigem(const QString& cst, int origem);

    // --- Staging helpers shared by the document import --------------------------------------
    // SPED_UNIDADE.CODIGO of unit `unidade` in the generation and company, staged when missing
    // (0 for an empty unit code).
    int GarantirUnidade(const QString& unidade, int Empresa);
    // Stages product `produto` when the generation lacks it (with its unit); false when the
    // product does not exist.
    bool GarantirProduto(int produto, int Empresa, const Currency& aliqIcms = Currency());

    // Stages person `pessoa` as participant prefixo + code when the generation lacks it; false
    // when the person does not exist.
    bool GarantirParticipante(const QString& prefixo, int pessoa, int Empresa);

    // Appends "hh:mm:ss  text" (the injected clock) to the diagnostic log; never fails.
    void RegistraDiagnostico(const QString& texto);
    // Appends "hh:mm:ss  [tag] text".
    void RegistraDiagnostico(const QString& tag, const QString& texto);

    TDados& Dados() { return m_dados; }

private:
    struct TTrava;
    void CarregaStaging(int Empresa);
    int ProximoCodigo(const QString& tabela);
    void InserirParticipante(const QString& codPart, const QSqlRecord& pessoa, int Empresa);
    int CidadeEmpresa(int Empresa);
    void ImportaDocumentos(int tipo, const QDate& dtini, const QDate& dtfim, int Empresa);

    TDados& m_dados;
    QSqlRecord m_config;
    int m_crt = 0;
    std::unique_ptr<TTrava> m_trava;
    // Staged units (code text -> SPED_UNIDADE.CODIGO) and products of the generation and company
    // read once per step; the next codes of each table while a step runs.
    int m_cacheSped = -1;
    int m_cacheEmpresa = -1;
    QHash<QString, int> m_unidades;
    QHash<int, int> m_produtos;
    QHash<QString, int> m_participantes;
    QHash<int, int> m_cidades;
    QHash<QString, int> m_proximo;
};

// The back office's staging module, one per run (made at start-up, global `DadosSped`).
extern TDadosSped* DadosSped;
// A start-up object owned by `dono` that holds the run's TDadosSped over the global data module.
QObject* CriarDadosSped(QObject* dono);
