#pragma once
// The fiscal validator of a product row: whether the row may be saved and put on an NF-e or
// NFC-e without the tax authority rejecting it. A pure check of the row's columns (plus the
// NCM look-up in the local IBPT table and, as second source, the official nomenclature built
// into the program) giving every finding in a fixed order, by the company's tax regime (CRT)
// and the IBS/CBS reform switch. It changes nothing.
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TDados;

// The code tables the checks rely on. A code is normalised before the look-up: every "." is
// removed, the text is trimmed and only its last N characters are kept when it is longer.
namespace TabelasFiscais {
QString Normaliza(const QString& codigo, int n);
// ICMS CST (N = 2): 00, 02, 10, 15, 20, 30, 40, 41, 50, 51, 53, 60, 61, 70, 90.
bool CSTValido(const QString& normalizado);
// CSOSN (N = 3): 101, 102, 103, 201, 202, 203, 300, 400, 500, 900.
bool CSOSNValido(const QString& normalizado);
// PIS/COFINS output CST that needs the revenue-nature codes (N = 2): 04, 06, 07, 08, 09.
bool CSTExigeNatRec(const QString& normalizado);
} // namespace TabelasFiscais

// The second source of the NCM existence check.
class TTabelaNCM
{
public:
    virtual ~TTabelaNCM() = default;
    // The code exists in the official nomenclature (an exception counts as not found).
    virtual bool Existe(const QString& ncm) const = 0;
};

// The official nomenclature built into the program (FiscDFeUtil::ValidarNCM), in force today.
class TTabelaNCMOficial : public TTabelaNCM
{
public:
    bool Existe(const QString& ncm) const override;
    static const TTabelaNCMOficial& Instancia();
};

class TValidadorProdutoFiscal
{
public:
    // `linha`: the product row (upper-case column names; a column it lacks reads as empty or 0).
    // `dados`: the connection of the IBPT look-up (none: the local table is not consulted).
    // `ncms`: the second source (none: not consulted).
    TValidadorProdutoFiscal(const QVariantMap& linha, TDados* dados, const TTabelaNCM* ncms, int crtEmpresa,
                            bool ativarReforma);

    // Runs every check; true with an empty message when nothing was found, else false with the
    // header, an empty line and one bullet line per finding. A database error of the IBPT
    // look-up is raised.
    bool Validar(QString& AMensagem);
    const QStringList& Erros() const { return FErros; }

    static QString Cabecalho();
    // The message of a list of findings (empty list: empty message).
    static QString Mensagem(const QStringList& erros);

private:
    void AddErro(const QString& erro);
    QString Campo(const char* coluna) const;     // as text, trimmed
    QString CampoCru(const char* coluna) const;  // as text, untrimmed
    double CampoFloat(const char* coluna) const; // as a number; 0 when empty or absent
    bool EhCombustivel() const { return Campo("COMBUSTIVEL") == QLatin1String("S"); }
    bool EhFiscal() const { return Campo("EFISCAL") == QLatin1String("S"); }
    bool Simples() const { return FCRT == 1 || FCRT == 2 || FCRT == 4; }

    void ValidarCamposBasicos();
    void ValidarFormatoNCM();
    void ValidarNCMExistente();
    void ValidarCombustivel();
    void ValidarNCMInformado();
    void ValidarCSTporCRT();
    void ValidarNatRec();
    void ValidarPrecoVenda();
    void ValidarCEST();
    void ValidarOrigem();
    void ValidarCSTPisCofins();
    void ValidarCFOP();
    void ValidarCFOPExterno();
    void ValidarClassTrib();
    void ValidarMonofasicoIBSCBS();
    void ValidarDevolucao();
    void ValidarExterior();
    void ValidarUnidadeTributavel();

    const QVariantMap FDataset; // a copy (implicitly shared): the row may be a temporary
    TDados* FConexao;
    const TTabelaNCM* FFiscNCMs;
    int FCRT;
    bool FAtivarReforma;
    QStringList FErros;
    QString m_ncm, m_anp, m_pbio; // trimmed
};
