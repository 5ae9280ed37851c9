#pragma once
// The item load of the shop's label scales: every product with a scale code ("Cód. Balança"), its PLU,
// effective price (the promotional retail price within its days, both inclusive), validity and
// description, written as the Toledo MGV item file "itensmgv.txt" and the nutrition file
// "Nutricionaismgv.txt" (fixed width, CR LF, Windows-1252), each written under a temporary name and
// renamed when complete; and the diagnosis of which products enter the load and why.
#include "common/base/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class TDados;
class TRelatorioHtml;

struct TProdutoBalanca
{
    int codigo = 0;
    QString codbarra, prefixoBalanca, descricao, unidade;
    Currency prVenda, promoVarejo;
    QDate inicioPromocao, fimPromocao;
    QVariant validade; // VALIDADE_BAL (null: none)
    // CALORIAS, CARBOIDRATOS, PROTEINAS, GORDURAS, GORDURA_SAT, GORDURA_TRANS, FIBRAS, SODIO, PORCAO
    QVariantList nutricao;
    QString medidaCaseira;
};

// Why a product with a PLU stays out of the load.
struct TForaDaCarga
{
    int codigo = 0;
    QString descricao;
    QString motivo;
};

class TCargaBalanca
{
public:
    // The scale models of the scale-file component, in its order; only the MGV layout is written here.
    static const QStringList& Modelos();
    static QString ModeloPadrao() { return QStringLiteral("modToledoMGV7"); }
    // Empty when `modelo` can be generated, else the message naming it.
    static QString ModeloNaoSuportado(const QString& modelo);

    TCargaBalanca(TDados& dados, int empresa);

    // The scale prefix of the company's settings (trimmed; "2" when empty).
    QString PrefixoConfig() const { return m_prefixo; }

    // Products whose scale code is filled, by code.
    QList<TProdutoBalanca> Produtos() const;

    static std::optional<int> PLU(const TProdutoBalanca& p, const QString& prefixoConfig);
    static Currency PrecoEfetivo(const TProdutoBalanca& p, const QDate& hoje);
    // Empty when the product fits the item record; else why not (price of 10,000.00 or more, validity
    // above 999 days).
    static QString ForaDoLayout(const TProdutoBalanca& p, const QDate& hoje);
    // One record of "itensmgv.txt" (113 characters and CR LF), in Windows-1252.
    static QByteArray RegistroItem(const TProdutoBalanca& p, int plu, const QDate& hoje);
    // One record of "Nutricionaismgv.txt" (90 characters and CR LF), in Windows-1252.
    static QByteArray RegistroNutricional(const TProdutoBalanca& p, int plu);

    // The folder typed: trimmed, without a trailing separator, made when missing. Empty `erro` on
    // success ("Informe a pasta onde os arquivos serão gerados." / "Não foi possível criar a pasta: ").
    static QString PrepararPasta(const QString& digitada, QString& erro);

    struct TResultado
    {
        int incluidos = 0;
        int ignorados = 0;            // no usable PLU
        QList<TForaDaCarga> fora;     // a PLU, but outside the record's fields
        QString arquivoItens, arquivoNutricional;
        QString Resumo() const;
    };
    using TProgresso = std::function<void(int atual, int total)>;
    // Writes "itensmgv.txt" (and "Nutricionaismgv.txt" when `nutricional`) into `pasta` (prepared).
    // Throws on a write failure; a file half written never replaces the previous one.
    TResultado GerarToledo(const QString& pasta, bool nutricional, const QDate& hoje, const TProgresso& progresso = {});

    // The diagnosis report (rows of every weighed product or product with a scale code, and the
    // products left out of the layout); its row count tells whether anything was found.
    void MontarDiagnostico(TRelatorioHtml& r, const QDate& hoje);

private:
    TDados& m_dados;
    QString m_prefixo;
};
