#pragma once
// Reading a supplier's NF-e (model 55) into the staging of the signed-in user on this terminal
// (XML_MASTER, XML_DETAIL, XML_DUPLICATA): the note checked (read through the engine's reader with
// its size limit, DOCTYPE refusal and encoding checks; issued to the working company; with its
// authorisation protocol, or accepted without it after a question), the supplier found by its
// CNPJ/CPF (formatted or not) or created, each item with its entry CFOP, supplier link, packaging
// factor, taxes and retained ST (kept on the row, written to products only when the purchase is
// made), the sale units registered, then the costing preparation and the dialogs of the reading.
//
// The staging of a reading is written in one transaction: a failure leaves the earlier staging of
// this user and terminal deleted and nothing half-written. Other users' and terminals' staging is
// never touched.
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QPair>
#include <functional>
#include <optional>

class TDados;
class TCustoStaging;
class TTabelasCompras;
class TNFe;

// A note handed over already loaded (its text), or a file to read; the text wins when both.
struct TXmlRecebido
{
    QString Texto;
    QString Caminho;
    bool Vazio() const { return Texto.trimmed().isEmpty() && Caminho.trimmed().isEmpty(); }
};

enum class TFimImportacao {
    Importada,
    NaoConfirmada,     // "Deseja Importar Novo XML?" answered No
    ArquivoCancelado,  // the file dialog closed without a choice (silent)
    SemArquivo,        // an empty file name
    XmlInvalido,
    SemNFe,
    OutroDestinatario, // issued to another firm
    SemProtocolo       // no authorisation protocol and the operator did not accept it
};

struct TResultadoImportacao
{
    TFimImportacao Fim = TFimImportacao::Importada;
    int Master = 0;
    int Itens = 0;
    int Exatos = 0, Sugeridos = 0, SemFator = 0;
    QStringList LinhasFator;
    QString Erro;
};

// The entry CFOP of a supplier's CFOP (the exact text; empty when not in the table).
QString CFOPEntrada(const QString& cfopFornecedor);
// 11 digits "999.999.999-99", 14 digits "99.999.999/9999-99"; other texts as their digits.
QString FormatarDocumento(const QString& documento);

class TImportacaoXml
{
public:
    // `terminal`: this computer's name (TDados::Getcomputer() when empty).
    TImportacaoXml(TDados& dados, TCustoStaging& staging, TTabelasCompras& tabelas, QString terminal = {});

    const QString& Terminal() const { return m_terminal; }
    // The master of this user's and terminal's staging in the working company; 0 when none.
    int MasterAtual();
    // Deletes this user's and terminal's staging (committed).
    void ApagarStaging();
    static void ApagarStaging(TDados& dados, int usuario, const QString& terminal);

    // The staging for the screen: this user's and terminal's rows read into the costing engine.
    void AbrirStaging();

    // The whole import: the earlier staging deleted, unless `jaLeu` the question "Deseja Importar
    // Novo XML?" and the file chosen by `escolher` (nullopt: cancelled; "": nothing chosen), the
    // reading and its dialogs. The staging is left open in the costing engine.
    TResultadoImportacao Importar(const TXmlRecebido& xml, bool jaLeu,
                                  const std::function<std::optional<QString>()>& escolher = {});

    // Rows of any staging pointing at a product that no longer exists lose their link; the count.
    int LimparVinculosOrfaos();
    // The description clean-up of the staged rows (asked through TDialogo); the rows adjusted.
    int LimparDescricoes();
    // Writes a product column ("DESCRICAO" or "UNIDADE") where its value differs; true when changed.
    bool AtualizarCampoProduto(int produto, const QString& coluna, const QString& valor);

    // The entry CFOPs offered for the note (active, kind "E"), by code: code and "code - description".
    QVector<QPair<QString, QString>> CFOPsEntrada();
    // Every staged row with an empty CFOP gets the master's; the rows changed.
    int CopiarCFOPParaItens();

    // The issuer of the note as a supplier: found by its CNPJ/CPF (formatted or as digits), else
    // registered (FORN "S"). Inside the caller's transaction; nothing committed here.
    static int Fornecedor(TDados& dados, const TNFe& nfe);

private:
    TResultadoImportacao Gravar(const TNFe& nfe, const QString& xml);
    TDados& m_dados;
    TCustoStaging& m_staging;
    TTabelasCompras& m_tabelas;
    QString m_terminal;
};
