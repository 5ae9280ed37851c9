#pragma once
// "Gera Grade Automatico" without its window (Tfrmgradeauto): the sizes of a product in one step,
// a range of shoe numbers or a list of clothing sizes, either as variants of the product being
// registered ("Agrupado") or as separate products, one per size ("Individual"), each with its
// opening stock. All sizes are written in one transaction: a failure half way writes none.
#include <QString>
#include <QStringList>

class TDados;
class TDMEstoque;
class TEditorRegistro;

class TGradeAutomatica
{
public:
    enum class TTipoGrade { Agrupado, Individual };
    enum class TTipoTamanho { Numero, Roupa };

    struct TParametros
    {
        int tamanhoInicial = 28;
        int tamanhoFinal = 39;
        int saldoPadrao = 12;
        bool numeracaoDupla = false; // "Gerar Numeração Dupla ?"
        QString cor;
        TTipoGrade tipoGrade = TTipoGrade::Agrupado;
        TTipoTamanho tipoTamanho = TTipoTamanho::Numero;
        QString tamanhosRoupa = QStringLiteral("PP,P,M,G,GG,XG");
    };

    // `produto` is the form's product row (its code must be stored: the form saves first).
    TGradeAutomatica(TDados& dados, TDMEstoque& estoque, TEditorRegistro& produto);

    // The clothing list split at commas, items trimmed and empty ones dropped; or the numbers of
    // the range ("n/n+1" with double numbering).
    static QStringList Tamanhos(const TParametros& p);
    // "Tfrmgradeauto.GeraEANGD": the barcode of a generated product.
    QString GeraEANGD(int codigo);

    // Generates; false (nothing written) when there is no size or the generation failed (the
    // message has been shown). Answers the codes of the new variants or products in `gerados`.
    bool Gerar(const TParametros& p, QList<int>* gerados = nullptr);

private:
    void agrupado(const TParametros& p, const QStringList& tamanhos, bool saldoPai, QList<int>& gerados);
    void individual(const TParametros& p, const QStringList& tamanhos, QList<int>& gerados);

    TDados& m_dados;
    TDMEstoque& m_estoque;
    TEditorRegistro& m_produto;
};
