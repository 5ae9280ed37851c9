#pragma once
// The tables the purchasing routines consult, read through the data module's connection with bound
// values: the CFOP table (read once, whole), the company's costing mode of bonus goods (once per
// company), the TB_TRIBNCM rules (once per NCM) and the packaging vocabulary of EMBALAGEM_TERMO.
// A failed read answers "nothing known" (the built-in answers then stand) and leaves an AVISO line
// in the "Compras" log.
#include "backoffice/compras/Bonificacao.h"
#include "backoffice/compras/TributacaoPadrao.h"

#include <QHash>
#include <QStringList>

class TDados;

struct TTermosEmbalagem
{
    QStringList Transporte; // TIPO "T"
    QStringList Produto;    // TIPO "P"
};

class TTabelasCompras : public ILeitorBonificacao, public ILeitorRegrasNCM
{
public:
    explicit TTabelasCompras(TDados& dados) : m_dados(dados) {}

    std::optional<QString> NaoOnerosa(const QString& codigo) override;
    std::optional<QString> CusteioBonificacao(int empresa) override;
    std::optional<QVector<TRegraNCM>> RegrasNCM(const QString& ncm) override;

    // The active terms of EMBALAGEM_TERMO; nullopt when the table could not be read.
    std::optional<TTermosEmbalagem> TermosEmbalagem();
    // Puts the shop's vocabulary in use (the built-in one for a list the table leaves empty or
    // when the table cannot be read).
    void CarregarVocabularioEmbalagem();

private:
    TDados& m_dados;
    bool m_cfopsLidos = false;
    bool m_cfopsFalharam = false;
    QHash<QString, QString> m_cfops;
    QHash<int, std::optional<QString>> m_custeio;
    QHash<QString, std::optional<QVector<TRegraNCM>>> m_regras;
};
