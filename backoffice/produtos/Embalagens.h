#pragma once
// "Cadastro de Embalagem" without its window (TfrmEmbalagem): the packaging units of a product
// (EMBALAGEM: a box or pack holding a fixed quantity, with a barcode of its own and optionally
// its own price, per company), and the label layouts of packaging, kept as small text files of
// our own in a folder.
//
// Barcodes: a typed or generated code must be free in every barcode column of the shop; only a
// valid GTIN may be marked "EAN Tributável" (it goes out as cEANTrib on fiscal documents).
#include "common/base/Currency.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class TDados;

struct TFormEmbalagem
{
    QString codigo; // the code box
    QString embalagem;
    QString uniMedida;
    QString auxiliar;
    QString quantidade = QStringLiteral("1");
    QString preco;
    int produto = 0;
    int empresa = 0;
    bool eanTributavel = false;
};

struct TLinhaEmbalagem
{
    int codigo = 0;
    QString embalagem, auxiliar, uniMedida;
    double quantidade = 0;
    Currency preco;
    bool eanTributavel = false;
    bool ativo = true;
    int empresa = 0;
    QString nomeEmpresa;
};

// The data one packaging label shows.
struct TEtiquetaEmbalagem
{
    int codigo = 0;
    QString embalagem, uniMedida, auxiliar;
    double quantidade = 0;
    Currency preco;
    QString produto; // product description
    QString empresa; // trade name, else corporate name
};

class TCadastroEmbalagem
{
public:
    explicit TCadastroEmbalagem(TDados& dados);

    bool Editando() const { return m_editando; }
    int CodigoEditando() const { return m_codigoEditando; }
    // "Salvar" or "Atualizar".
    QString TextoBotaoSalvar() const;

    // "Novo": the form emptied with the next code and the company in use.
    TFormEmbalagem Novo(int empresaPadrao);
    // "Editar": the row loaded; false when it is gone.
    bool Editar(int codigo, TFormEmbalagem& f);
    // "Embalagens do produto" (of the company when one above 0 is given).
    QList<TLinhaEmbalagem> Listar(int produto, int empresa);

    // "Gerar": ten random digits no barcode column holds.
    QString GerarAuxiliar();
    // Checks and stores the form; shows every message. On success the form is emptied for the
    // next package and true returned; `campo` names the field to focus after a refusal.
    bool Salvar(TFormEmbalagem& f, QString* campo = nullptr);
    // "Ativar" / "Desativar" of the selected row (0: none).
    bool DefinirAtivo(int codigo, bool ativo);
    std::optional<TEtiquetaEmbalagem> DadosEtiqueta(int codigo);

    // Every product by description, every company by name (trade name, else corporate name).
    QList<QPair<int, QString>> Produtos();
    QList<QPair<int, QString>> Empresas();

    // "2,5" and "2.5" alike; nullopt when not a number.
    static std::optional<double> LerNumero(const QString& texto);

private:
    TDados& m_dados;
    bool m_editando = false;
    int m_codigoEditando = 0;
};

// --- Label layouts ------------------------------------------------------------------------------
// One element of a layout, positions and sizes in millimetres (font size in points). Texts may
// carry the fields [PRODUTO], [AUXILIAR], [EMBALAGEM], [QUANTIDADE], [PRECO], [EMPRESA],
// [UNI_MEDIDA] and [CODIGO].
struct TElementoLayout
{
    enum class TTipo { Texto, Barras };
    TTipo tipo = TTipo::Texto;
    double x = 0, y = 0, largura = 0, altura = 0;
    double fonte = 8;
    bool negrito = false;
    QString texto;
};

struct TLayoutEtiqueta
{
    double largura = 90, altura = 30, margem = 2;
    QList<TElementoLayout> elementos;

    static TLayoutEtiqueta Padrao();
    // The file's text, one element a line ("texto;x;y;largura;altura;fonte;negrito;conteudo",
    // "barras;..."), after a "pagina;largura;altura;margem" line.
    QString Texto() const;
    static TLayoutEtiqueta DeTexto(const QString& texto);
    // The fields of a text replaced by the label's values.
    static QString Preencher(const QString& texto, const TEtiquetaEmbalagem& e);
};

class TLayoutsEmbalagem
{
public:
    static constexpr const char* kPadrao = "Etiqueta_Padrao";
    static constexpr const char* kExtensao = ".etq";
    // The folder of the layouts: the company's setting VENDAS_PARAMETROS.PASTA_ETIQUETAS_EMB, else
    // "Etiquetas_emb" under the program's data folder (Sispath, else the executable's folder) when
    // it may be written to, else under the user's data folder.
    static QString PastaPadrao(TDados& dados);

    explicit TLayoutsEmbalagem(QString pasta);
    const QString& Pasta() const { return m_pasta; }
    // The layout names (without extension), sorted; the folder and the default layout are
    // created first when missing. File errors are raised.
    QStringList Listar();
    // A name of letters, digits, blanks, "-" and "_" only (trimmed, not empty).
    static bool NomeValido(const QString& nome);
    // "Novo Layout": a copy of the default layout under the name; false (with the message) for a
    // name refused. An existing layout is kept.
    bool Novo(const QString& nome);
    bool Excluir(const QString& nome);
    TLayoutEtiqueta Ler(const QString& nome);
    void Gravar(const QString& nome, const TLayoutEtiqueta& layout);
    QString Arquivo(const QString& nome) const;

private:
    QString m_pasta;
};
