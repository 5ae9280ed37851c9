#pragma once
// The NF-e that suppliers issued to the company, as the national distribution service reports
// them, without the window (TFrmManifesto shows them): the scan by NSU and the search by key into
// NFE_MANIFESTO, the company's NSU cursor that only moves forward, the compulsory wait after "nothing
// new" (137) or "excessive use" (656) kept per CNPJ in the database so that every back office and
// every later run honours it, the list with its filters and tabs, the recipient's manifestation
// events, the complete XML's download and the generation of a purchase from it.
//
// Every call to the tax authority runs on a worker with an engine of its own (configured from the
// company's settings), behind the dialog service's modal wait; the rows are written on the calling
// thread, one commit each. Log module "Manifesto".
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class TDados;
class TFiscNFeServicos;
class TFiscRelogio;

// What the manifestation asks of the world around it (replaceable in tests).
struct TServicosManifesto
{
    // Runs the work off the screen thread behind a modal wait with the text (default:
    // AguardarTrabalho); the work's exception is raised again here.
    std::function<void(const QString& texto, const std::function<void()>& trabalho)> Aguardar;
    // After the engine got the database's settings (tests point it at their authority).
    std::function<void(TFiscNFeServicos& motor)> PrepararMotor;
    // The clock of the waits between calls and of the compulsory interval (default: the machine's).
    std::shared_ptr<TFiscRelogio> Relogio;
};

// One row of NFE_MANIFESTO as the list shows it.
struct TNotaManifesto
{
    int Codigo = 0;
    QDate Entrada, Emissao;
    QString Numero, Chave, Serie, Cnpj, Nome, Ie, Nsu, Situacao;
    Currency Valor;
};

namespace uFiltroManifesto {

// Grid columns (the screen's `idx`).
constexpr int kColunas = 8;
constexpr int kEntrada = 0, kEmissao = 1, kNumero = 2, kChave = 3, kCnpj = 4, kNome = 5, kNsu = 6, kTotal = 7;
QString Campo(int idx);
QString Titulo(int idx);
// The fractions of the screen's width of each column.
double Largura(int idx);

// "Pendentes", "Gerou Compras", "Aceitas", "Desconhecidas", "Todas".
QStringList Abas();

struct TFiltro
{
    int empresa = 0;
    QDate inicio, fim;
    QString texto;
    int idx = kEntrada;
    QString ordem = QStringLiteral(" DESC");
    int aba = 0;
    bool porParte = false; // EMPRESA.PESQUISA_POR_PARTE = "S"
};

struct TConsulta
{
    QString sql;
    QVariantList valores;
};

// The list's statement: every value bound, the order from the fixed column list.
TConsulta Compor(const TFiltro& f);
// " ASC" and " DESC" turn on the current column; another column starts at " DESC".
QString OrdemAposClique(int idxAtual, const QString& ordemAtual, int coluna);
// The search box of "Filtrar Período" holds only letters and digits (empty allowed).
bool TextoDeBuscaValido(const QString& texto);

} // namespace uFiltroManifesto

// The distribution's answer as read on the worker (nothing of it is stored yet).
struct TDocumentoDistribuido
{
    QString Nsu;
    TSchemaDFe Schema = TSchemaDFe::schresNFe;
    QString Chave, Cnpj, Nome, Ie;
    Currency Valor;
    QDateTime Recebimento;
    TSituacaoDFe Situacao = TSituacaoDFe::snAutorizado;
    QString Xml;
};

struct TRespostaDistribuicao
{
    bool Respondeu = false;  // the call came back (true also when the engine raised)
    bool Erro = false;       // the engine raised
    QString TextoErro, ClasseErro;
    int cStat = 0;
    QString Motivo, UltNSU, MaxNSU;
    std::vector<TDocumentoDistribuido> Documentos;
    // The NSU of a document refused for its unpacked size (the documents before it were read).
    QString NsuRecusado;
};

// Outcome of one call by last NSU (ConsultarLoteNSU).
struct TLoteNSU
{
    bool Ok = false;
    int Documentos = 0;
    QString Motivo;
    int cStat = 0;
    QString MaxNSU, UltNSU;
};

enum class TResultadoBusca { Bloqueada, SemNovidade, Concluida, Incompleta, Falhou };

// Which of the action buttons the current row's situation allows.
struct TBotoesManifesto
{
    bool Aceitar = false, Recusar = false, Ciencia = false, Gerar = false;
};

class TManifestoNFe
{
public:
    static constexpr int kCiclos = 20;
    static constexpr int kIntervaloMs = 1500;
    static constexpr int kEsperaMinutos = 60;
    static const QString kModulo; // "Manifesto"
    static const QString kTitulo; // "Manifesto de Documentos Fiscais"

    explicit TManifestoNFe(TDados& dados, TServicosManifesto servicos = {});
    ~TManifestoNFe();
    TManifestoNFe(const TManifestoNFe&) = delete;
    TManifestoNFe& operator=(const TManifestoNFe&) = delete;

    TDados& Dados() const { return m_dados; }
    TServicosManifesto& Servicos() { return m_servicos; }
    // The engine of the calls (configured before each one).
    TFiscNFeServicos& Motor() { return *m_motor; }

    // ---- the list -----------------------------------------------------------------------------
    QVector<TNotaManifesto> Listar(const uFiltroManifesto::TFiltro& f);
    // The filter of the working company with its search-by-part flag.
    uFiltroManifesto::TFiltro FiltroInicial();
    // "nota %s | %s | chave %s | NSU %s" for log lines; "(nenhuma nota selecionada)" without a row.
    static QString DescreverNota(const TNotaManifesto* n);
    // The row as stored now (Codigo 0 when it is gone).
    TNotaManifesto Ler(int codigo);

    // ---- environment and texts ----------------------------------------------------------------
    bool EmHomologacao();
    QString NomeAmbiente();
    QString AvisoHomologacao();
    QString MensagemRetorno(int cStat, const QString& motivo);

    // ---- distribution (F3 and F2) ---------------------------------------------------------------
    // "F3 · Buscar": up to 20 calls from the company's cursor, the outcome told.
    TResultadoBusca Buscar();
    // Minutes left of the compulsory wait for the CNPJ (0: free).
    int MinutosDeEspera(const QString& cnpj);
    // One call by last NSU and the storing of its documents.
    TLoteNSU ConsultarLoteNSU(int uf, const QString& cnpj, const QString& nsu);
    // "F2 · Por Chave": the key checked (length and check digit) before any call; true when a
    // row was inserted.
    bool LocalizarPorChave(const QString& chave);
    bool ConsultarPorChave(int uf, const QString& cnpj, const QString& chave);
    // EMPRESA.ULTIMONSU := nsu for the company, only when the stored one (non-digits as 0) is smaller.
    void GravarUltimoNSU(const QString& nsu, int empresa);
    // The company's cursor as stored, trimmed; "0" when empty or not made of digits.
    QString UltimoNSU(int empresa);

    // ---- manifestation (F4, F5, F7) ------------------------------------------------------------
    static TBotoesManifesto Botoes(const QString& situacao);
    static QString LetraDoEvento(TFiscTipoEvento tipo);
    // Sends one manifestation of the row `codigo` and stores its letter; true when the authority
    // registered it (also when the row could not be written: the user is told not to resend).
    bool EnviarManifestacao(int codigo, const QString& chave, const QString& cnpj, TFiscTipoEvento tipo);

    // ---- generation (F6) ------------------------------------------------------------------------
    // The working company's non-cancelled purchase with the key makes the row "C".
    bool MarcarCompraGerada(int codigo, const QString& chave);
    // Downloads the complete NF-e of the key into the row's XML.
    void BaixarXml(int codigo, const QString& chave);
    // The purchase XML file of the key (empty when not written).
    static QString GuardarXml(const QString& xml, const QString& chave);
    // "F6 · Gerar": the row's complete XML (stored and loadable, else downloaded) handed to
    // `importar` (the supplier NF-e import, shown modally), then the XML kept in the purchase
    // folder and the row marked when a purchase has its key. False when nothing was imported.
    bool Gerar(int codigo, const std::function<void(const QString& xml)>& importar);
    // The stored XML loads, holds a note and shows no schema warnings.
    bool XmlUtilizavel(const QString& xml);

private:
    void configurar();
    int empresa() const;
    QString cnpjEmpresa() const;
    int ufEmpresa() const;
    QDateTime agora() const;
    TRespostaDistribuicao distribuir(int uf, const QString& cnpj, const QString& ultNSU, const QString& chave,
                                     const QString& texto);
    // Inserts the summary's row; false when the key was there already (also by another terminal).
    bool inserir(const TDocumentoDistribuido& d);
    QVariant codigoDaChave(const QString& chave, int* empresaDaLinha = nullptr, QString* nsu = nullptr);
    void registrarEspera(int cStat);
    void limparEspera();

    TDados& m_dados;
    TServicosManifesto m_servicos;
    std::unique_ptr<TFiscNFeServicos> m_motor;
    bool m_consultando = false;
};
