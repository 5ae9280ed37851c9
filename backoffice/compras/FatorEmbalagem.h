#pragma once
// Suppliers invoice in transport packages (CX, FD, DZ) while the shop sells units, and write their
// packaging into the product name (CX/0020/UN, FD 12X1, 20X40G). These functions tell how many sale
// units one invoiced package holds and take the supplier's packaging marks out of a description.
//
// Texts are compared in ASCII upper case (accented letters are left as they are and never count as
// letters of a word), and every pattern runs on PCRE2 (QRegularExpression) without Unicode
// properties, so \b, \d and \s are ASCII too.
#include <QString>
#include <QStringList>
#include <memory>

enum class TFonteFator { ffNenhuma, ffXmlTributavel, ffUnidade, ffDescricao };

struct TFatorEmbalagem
{
    int Fator = 0; // sale units per invoiced unit; 0 when none
    TFonteFator Fonte = TFonteFator::ffNenhuma;
    bool Exato = false; // only from the invoice's taxable unit
    QString Explicacao;
};

// The replaceable vocabulary: transport-packaging terms (they leave a name) and product-packaging
// terms (they never leave it), each trimmed and in upper case.
struct TVocabularioEmbalagem
{
    QStringList Transporte;
    QStringList Produto;

    static const TVocabularioEmbalagem& Padrao();
    bool EhTransporte(const QString& termo) const;
    bool EhProduto(const QString& termo) const;
    // Terms trimmed, in upper case, sorted, blanks dropped.
    static QStringList Arrumar(const QStringList& termos);
};

namespace uFatorEmbalagem {

// Trimmed, ASCII letters in upper case.
QString NormalizarTexto(const QString& texto);
// The leading run of ASCII letters, in upper case ("cx12" gives "CX").
QString LetrasIniciais(const QString& texto);

bool EhUnidadeEmbalagem(const QString& unidade);
// 12 for DZ/DUZIA/DUZIAS; else the number ending the unit (CX12, CX 12, CX/12), 2 to 500; else 0.
int FatorPelaUnidade(const QString& unidade);
// The first of the description patterns giving 2 to 500 units; else 0.
int FatorPelaDescricao(const QString& descricao);

TFatorEmbalagem DeduzirFatorEmbalagem(const QString& unidadeComercial, const QString& unidadeTributavel,
                                      const QString& descricao, double qtdTributavel, double qtdComercial);

// Replaces the current vocabulary; a missing or empty list puts back its built-in one.
void DefinirListasUnidades(const QStringList& transporte, const QStringList& produto);
// The vocabulary in use.
std::shared_ptr<const TVocabularioEmbalagem> VocabularioAtual();

bool EhTermoEmbalagem(const QString& palavra);
bool EhTermoProduto(const QString& palavra);
// The leading letters of the unit are a measure (KG, L, ML...).
bool EhUnidadeMedida(const QString& unidade);

// A word's reading: a packaging marking (made only of transport terms and numbers), a measure
// (350ML), a product-packaging term (PET, LATA)...
struct TClassePalavra
{
    bool Marcacao = false;
    bool TemTermoEmbalagem = false;
    bool Vazia = false;
    bool TermoProduto = false;
    bool Medida = false;
    bool TemNumero = false;
};
TClassePalavra ClassificarPalavra(const QString& palavra, const TVocabularioEmbalagem& vocabulario);

// The words (made of transport terms and numbers) that mark packaging taken out.
QString RemoverMarcacaoEmbalagem(const QString& texto, const TVocabularioEmbalagem& vocabulario);
// The packaging tail cut from the end ("CERVEJA LATA 350ML CX 12" -> "CERVEJA LATA 350ML ").
QString CortarCaudaEmbalagem(const QString& texto, const TVocabularioEmbalagem& vocabulario);

// The description without the supplier's packaging; the trimmed input when too little (under 6
// characters) would remain.
QString RemoverEmbalagemDaDescricao(const QString& descricao, const QString& unidade);
QString RemoverEmbalagemDaDescricao(const QString& descricao, const QString& unidade,
                                    const TVocabularioEmbalagem& vocabulario);

} // namespace uFatorEmbalagem
