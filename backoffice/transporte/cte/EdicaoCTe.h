#pragma once
// One road CT-e (CTE_MASTER, model 57) being edited, without windows: the row with its documents
// (CTE_DETALHE) and insurers (CTE_SEGURADORA), the numbering of a new row, the save with its
// checks, the ICMS value, what the screen enables by status, the document built field by field
// into the CT-e engine, and the transmission (query of a stored key, signature, schema check, the
// key and signed XML stored before the send, the send on the data module's worker, the answer
// stored). Every write is bound and committed at once; messages go through TDialogo.
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <vector>

class TDados;
class TdmCTe;
class TFiscCTe;
class TCTe;

namespace transporte {

// A fiscal document of the load (grid "Itens").
struct TDocumentoCTe
{
    int codigo = 0; // 0: not yet written
    int numero = 0;
    QString descricao;
    QString chave;
    QString unidade;
    int fkDestinatario = 0;
    Currency qtd = Currency::fromInt(1);
    Currency preco;
    Currency total;
};

// An insurer of the load (tab "Seguradora").
struct TSeguradoraCTe
{
    int codigo = 0; // 0: not yet written
    QString responsavel = QStringLiteral("Emitente do CT-e");
    QString nome;
    QString cnpj;
    QString apolice;
    QString averbacao;
    Currency valorSegurado;
};

// A trailer of the traction unit on the header.
struct TReboqueCTe
{
    int codigo = 0;
    QString placa;
    QString uf;
    QString renavam;
    int carroceria = 0;
    Currency tara;
    Currency peso;
};

// What the screen enables for the row's status.
struct TEstadoCTe
{
    bool gravar = false;      // "F2 | Gravar"
    bool transmitir = false;  // "F3 | Transmitir"
    bool imprimir = false;    // "F4 | Imprimir"
    bool importar = false;    // "F5 | Importar"
    bool cabecalho = false;   // the header panel
    bool itens = false;       // the documents grid writable
    bool abas = false;        // tabs "Chave Referenciada", "Informações do Fisco", ... "Totais / Impostos"
    QString rotulo;           // "ABERTO", "TRANSMITIDO", ...
};

class TEdicaoCTe
{
public:
    explicit TEdicaoCTe(TDados& dados);

    TDados& Dados() { return m_dados; }

    // --- The CT-e row ----------------------------------------------------------------------
    // A new road CT-e with its defaults and the next number; written by the first save.
    void Novo();
    // CT-e `codigo` with its documents and insurers; false when it is gone.
    bool Abrir(int codigo);
    // The row read again from the database (after another screen wrote it).
    bool Recarregar();
    bool Inserindo() const { return m_novo; }
    bool Modificado() const { return m_modificado; }
    int Codigo() const { return m_linha.value(QStringLiteral("CODIGO")).toInt(); }
    QVariant Valor(const QString& coluna) const { return m_linha.value(coluna.toUpper()); }
    QString Texto(const QString& coluna) const;
    Currency Dinheiro(const QString& coluna) const;
    int Inteiro(const QString& coluna) const;
    QString Situacao() const { return Texto(QStringLiteral("SITUACAO")); }
    // A column of the row changed (money as Currency); the buttons follow (`AoMudar`).
    void Define(const QString& coluna, const QVariant& valor);

    // Sets NUMERO: the largest number of the company and series (road and OS rows alike) plus one;
    // without any, VENDAS_PARAMETROS.CTE_NUMERO read as a number, else 1.
    int ProximoNumero();
    // VALOR_ICMS = BASE_ICMS x ALIQUOTA_ICMS / 100 (ABNT rounding) for CST "00" and "99" with
    // both non-zero; 0 otherwise.
    void CalcularICMS();

    // Writes the row when it is new or changed (a new one gets its code and the next free number,
    // tried again with the next one when another terminal took it meanwhile). False after
    // "Já existe CTe com esta numeração!" (a new row whose number another CT-e of the company has).
    bool GravarLinha();
    // F2: the row written, then the checks in order ("Informe a Placa", "Informe o CST",
    // "Informe a Metragem", "Informe os itens da NF-e"); false after the first failing message.
    bool Gravar();
    // True while "F2 | Gravar" is the next step (set by changes, cleared by a save that passes).
    bool Pendente() const { return m_pendente; }

    TEstadoCTe AtualizaBotoes() const;
    static QString RotuloSituacao(const QString& situacao);

    // --- Documents ----------------------------------------------------------------------------
    const std::vector<TDocumentoCTe>& Documentos() const { return m_documentos; }
    // The CFOP of the row is an active output CFOP (table CFOP).
    bool CfopValido();
    // A new document row: raises "CFOP não encontrado!" when the CFOP is not valid; the CT-e row is
    // saved first. The row is written (QTD 1, PRECO 0) and its index returned.
    int NovoDocumento();
    // Writes document `i` as it is; with `recalcular` TOTAL = QTD x PRECO (2 places, half away
    // from zero).
    void GravarDocumento(int i, bool recalcular = true);
    TDocumentoCTe& Documento(int i) { return m_documentos.at(size_t(i)); }
    void ExcluirDocumento(int i);
    void RecarregarDocumentos();

    // --- Insurers ------------------------------------------------------------------------------
    const std::vector<TSeguradoraCTe>& Seguradoras() const { return m_seguradoras; }
    TSeguradoraCTe& Seguradora(int i) { return m_seguradoras.at(size_t(i)); }
    // A new insurer ("Emitente do CT-e", insured value = the load's value), the row saved first.
    int NovaSeguradora();
    void GravarSeguradora(int i);
    void ExcluirSeguradora(int i);

    // --- Look-ups of the header -------------------------------------------------------------
    std::vector<std::pair<int, QString>> Remetentes();
    std::vector<std::pair<int, QString>> Destinatarios();
    std::vector<std::pair<int, QString>> Transportadoras();
    // Code and "NAME - UF".
    std::vector<std::pair<int, QString>> Cidades();
    std::vector<std::pair<int, QString>> Cfops();
    QStringList Placas();
    std::vector<TReboqueCTe> Reboques(const QString& placa);
    QString DescricaoCfop();
    // The plate of FK_VEICULO when it is a registered traction unit, else empty.
    QString PlacaRegistrada();
    // City name of a code (CIDADE).
    QString NomeCidade(int codigo);

    // --- Building and sending ----------------------------------------------------------------
    // Fills `cte` from the row, its parties, documents, vehicles and the company.
    void GerarCTe(TCTe& cte);
    // A new document in the engine's list, filled by GerarCTe.
    TCTe& GerarCTe(TFiscCTe& motor);
    // What the ICMS group would send as zero where the tax authority expects a value (CST "20"
    // whose base is not reduced, CST "60" without the withheld base, rate or value).
    QStringList AvisosICMS() const;
    // CST "20": the reduction of the base against the value of the service, in percent (2 places);
    // 0 when the base is not below it.
    Currency PercentualReducao() const;
    // F3. True when authorised ("T") or found authorised already ("D"); false after a message or
    // a refusal of the questions. The engine's failures (signature, schema, rejection,
    // communication) are raised after the row keeps what was stored before them.
    bool Transmitir(TdmCTe& dm);

    // Called after every change of the row (the screen's AtualizaBotoes).
    std::function<void()> AoMudar;
    // Called before a new row is inserted, after its number was chosen (tests: another terminal).
    std::function<void()> AntesDeInserir;

private:
    void ler(int codigo);
    void atualizar();
    void mudou();
    void gravarColunas(const QStringList& colunas);

    TDados& m_dados;
    QVariantMap m_linha;
    std::vector<TDocumentoCTe> m_documentos;
    std::vector<TSeguradoraCTe> m_seguradoras;
    bool m_novo = false;
    bool m_modificado = false;
    bool m_pendente = true;
};

// The CTE_MASTER writes both CT-e editors make. `AtualizarLinhaCTe`: the given columns of the row
// (its CODIGO), committed. `InserirLinhaCTe`: a new row with those of the given columns the row
// holds, CODIGO from the numerator; when another terminal takes the number between the choice and
// the insert the unique index refuses the row, `proximoNumero` gives the next and the insert is
// tried again (three tries); `antesDeInserir` runs before each try (tests: another terminal).
void AtualizarLinhaCTe(TDados& dados, const QVariantMap& linha, const QStringList& colunas);
void InserirLinhaCTe(TDados& dados, QVariantMap& linha, const QStringList& colunas, const std::function<void()>& proximoNumero,
                     const std::function<void()>& antesDeInserir, const QString& oQue);

// The DACTE of a stored CT-e (its XML): the PDF "<key>-cte.PDF" in the module's PDF folder, and with
// `imprimir` also through the program's printer; the PDF's path.
QString DACTePDF(TdmCTe& dm, const QString& xml, bool imprimir);

// "Cleaned": blanks, parentheses, commas, hyphens, dots and slashes removed.
QString LimpaDocumento(const QString& texto);
// A postcode as 8 digits (a number that lost its leading zeros gets them back); empty when there
// are no digits or more than 8.
QString CepOitoDigitos(const QString& texto);
// The kind of quantity (METRAGEM "0"-"4") of a product's unit: KG 1, TON 2, M3 0, L/LT 4,
// anything else 3 (units).
QString MetragemDaUnidade(const QString& unidade);

} // namespace transporte
