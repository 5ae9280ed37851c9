#include "pos/entry/SimuladorEtiqueta.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

std::function<void(TFormSimuladorEtiqueta&)> TFormSimuladorEtiqueta::Exibir;

double LerValorSimulador(const QString& texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return 0;
    int pontos = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.')) ++pontos;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) continue;
        else if (c.unicode() < '0' || c.unicode() > '9') return 0;
    }
    if (pontos > 1) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

QStringList TSimuladorEtiqueta::LinhasIniciais()
{
    return {QStringLiteral("Preencha os 3 campos com o que esta impresso na MESMA"),
            QStringLiteral("etiqueta e clique em Identificar.")};
}

QStringList TSimuladorEtiqueta::Identificar(const QString& codigo, const QString& valor, const QString& peso)
{
    TResultadoIdentificacao id;
    uLeitorEtiquetaBalanca::IdentificarLayout(codigo, LerValorSimulador(valor), LerValorSimulador(peso), id);
    QStringList l;
    if (!id.Ok) {
        FTemConfig = false;
        l << QStringLiteral("NAO IDENTIFICADO") << QString() << QStringLiteral("  ") + id.Motivo;
        return l;
    }
    FCfgAtual = TConfigLayoutBalanca{};
    FCfgAtual.Prefixo = id.Prefixo;
    FCfgAtual.TamanhoTotal = 13;
    FCfgAtual.PosicaoPLU = 2;
    FCfgAtual.TamanhoPLU = std::max(1, id.PosicaoValor - 2);
    FCfgAtual.PosicaoValor = id.PosicaoValor;
    FCfgAtual.TamanhoValor = id.TamanhoValor;
    FCfgAtual.Modo = id.Modo;
    FCfgAtual.ValidarDV = false;
    FTemConfig = true;

    auto campo = [](const QString& rotulo, const QString& valorCampo) {
        return QStringLiteral("  %1 : %2").arg(rotulo.leftJustified(15, QLatin1Char(' ')), valorCampo);
    };
    l << QStringLiteral("IDENTIFICADO") << QString();
    l << campo(QStringLiteral("Modo do valor"), id.Modo == TModoValorBalanca::mvbPeso
                                                     ? QStringLiteral("PESO  (divide por 1000)")
                                                     : QStringLiteral("PRECO  (divide por 100)"));
    l << campo(QStringLiteral("Bloco do valor"), QStringLiteral("posicao %1 a %2  (%3 digitos)")
                                                      .arg(id.PosicaoValor)
                                                      .arg(id.PosicaoValor + id.TamanhoValor - 1)
                                                      .arg(id.TamanhoValor));
    l << campo(QStringLiteral("Prefixo"), QString(id.Prefixo));
    TResultadoEtiqueta et;
    uLeitorEtiquetaBalanca::LerEtiqueta(codigo.trimmed(), FCfgAtual, et);
    if (et.Reconhecida)
        l << campo(QStringLiteral("Nesta etiqueta"),
                   QStringLiteral("PLU %1  |  valor %2  |  DV %3")
                       .arg(et.PLU, et.ValorParaExibicao(), et.DvOk ? QStringLiteral("OK") : QStringLiteral("NAO confere")));
    if (id.Ambiguo) l << QString() << QStringLiteral("  ATENCAO: preco e peso batem no mesmo codigo -- confira o modo.");
    if (!id.Aviso.isEmpty()) l << QString() << QStringLiteral("  DICA: ") + id.Aviso;
    l << QString() << QStringLiteral("  Clique em \"Aplicar esta configuracao\".");
    return l;
}

bool TSimuladorEtiqueta::Aplicar()
{
    if (!FTemConfig) return false;
    FAplicacao.Aplicar = true;
    FAplicacao.EhPreco = FCfgAtual.Modo == TModoValorBalanca::mvbPreco;
    FAplicacao.PosicaoValor = FCfgAtual.PosicaoValor;
    FAplicacao.TamanhoValor = FCfgAtual.TamanhoValor;
    FAplicacao.Prefixo = FCfgAtual.Prefixo;
    return true;
}

TFormSimuladorEtiqueta::TFormSimuladorEtiqueta(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Identificador de Etiqueta de Balanca"));
    setFixedSize(540, 348);
    auto rotulo = [this](const QString& texto, int x, int y, int w, int h) {
        auto* l = new QLabel(texto, this);
        l->setGeometry(x, y, w, h);
        return l;
    };
    QLabel* titulo = rotulo(QStringLiteral("Identificador de etiqueta de balanca"), 16, 12, 508, 19);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(10);
    titulo->setFont(f);
    QLabel* sub = rotulo(QStringLiteral("Pegue uma etiqueta REAL e digite o que esta impresso nela -- o sistema descobre o layout."),
                         16, 34, 508, 16);
    sub->setStyleSheet(QStringLiteral("color: grey"));
    rotulo(QStringLiteral("Codigo da etiqueta (13 digitos):"), 16, 60, 260, 16);
    edtCodigo = new QLineEdit(this);
    edtCodigo->setGeometry(16, 78, 508, 24);
    edtCodigo->setMaxLength(13);
    rotulo(QStringLiteral("Valor R$ na etiqueta:"), 16, 110, 118, 16);
    edtValor = new QLineEdit(this);
    edtValor->setGeometry(16, 128, 110, 24);
    rotulo(QStringLiteral("Peso (kg) na etiqueta:"), 140, 110, 118, 16);
    edtPeso = new QLineEdit(this);
    edtPeso->setGeometry(140, 128, 110, 24);
    btnIdentificar = new QPushButton(QStringLiteral("Identificar"), this);
    btnIdentificar->setGeometry(272, 127, 160, 26);
    btnIdentificar->setAutoDefault(false);
    mResultado = new QPlainTextEdit(this);
    mResultado->setGeometry(16, 160, 508, 130);
    mResultado->setReadOnly(true);
    mResultado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Consolas"), 9);
    mono.setStyleHint(QFont::Monospace);
    mResultado->setFont(mono);
    mResultado->setBackgroundRole(QPalette::Button);
    mResultado->setPlainText(TSimuladorEtiqueta::LinhasIniciais().join(QLatin1Char('\n')));
    btnAplicar = new QPushButton(QStringLiteral("Aplicar esta configuracao"), this);
    btnAplicar->setGeometry(16, 300, 300, 32);
    btnAplicar->setEnabled(false);
    btnAplicar->setAutoDefault(false);
    connect(btnIdentificar, &QPushButton::clicked, this, &TFormSimuladorEtiqueta::btnIdentificarClick);
    connect(btnAplicar, &QPushButton::clicked, this, &TFormSimuladorEtiqueta::btnAplicarClick);
    if (QScreen* tela = QGuiApplication::primaryScreen()) move(tela->geometry().center() - rect().center());
}

void TFormSimuladorEtiqueta::btnIdentificarClick()
{
    const QStringList linhas = FLogica.Identificar(edtCodigo->text(), edtValor->text(), edtPeso->text());
    mResultado->setPlainText(linhas.join(QLatin1Char('\n')));
    btnAplicar->setEnabled(FLogica.TemConfig());
}

void TFormSimuladorEtiqueta::btnAplicarClick()
{
    if (!FLogica.Aplicar()) return;
    FAplicacao = FLogica.Aplicacao();
    accept();
}

TAplicacaoEtiqueta TFormSimuladorEtiqueta::Executar()
{
    TFormSimuladorEtiqueta f;
    if (Exibir) Exibir(f);
    else f.exec();
    return f.Resultado();
}
